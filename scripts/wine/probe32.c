/* Answers whether this machine runs 32-bit Windows programs: exits with 32 when it ran. */
int main(void) { return sizeof(void*) == 4 ? 32 : 1; }
