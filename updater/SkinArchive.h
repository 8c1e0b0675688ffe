// The built-in skin: a zip archive in the program's data (generated at build time from updater/skin
// by embed_skin.py), preceded by its size as a 32-bit number. Valid for the program's life.
#pragma once

const void* SkinArchive();
int SkinArchiveSize();
