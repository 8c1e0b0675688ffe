# Shared by the scripts in this folder: dependency set-up, the CMake build, and a Wine session
# (one Xvfb, one persistent wineserver, one prefix per run). Source it; do not run it.

LUMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
LUMORA_CACHE=${LUMORA_CACHE:-$HOME/.cache/lumora}
WINE64=/usr/lib/wine/wine64
WINE32=/usr/lib/wine/wine
WINESERVER=/usr/lib/wine/wineserver

# Installs packages and builds the libraries for the given targets when missing; sets LUMORA_DEPS_ROOT.
lumora_bootstrap() {
    local arches=${1:-x86_64}
    LUMORA_DEPS_ROOT=$(ARCHES="$arches" "$LUMORA_ROOT/scripts/bootstrap" | tail -n 1)
    [ -d "$LUMORA_DEPS_ROOT/prefix" ] || { echo "bootstrap did not produce the libraries" >&2; return 1; }
}

# Configures and builds one target into build/<arch>; sets LUMORA_BUILD.
lumora_build() {
    local arch=$1
    LUMORA_BUILD=${LUMORA_BUILD_DIR:-$LUMORA_ROOT/build/$arch}
    mkdir -p "$LUMORA_BUILD"
    cmake -S "$LUMORA_ROOT" -B "$LUMORA_BUILD" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$LUMORA_ROOT/cmake/toolchain-$arch-w64-mingw32.cmake" \
        -DLUMORA_DEPS="$LUMORA_DEPS_ROOT/prefix/$arch" -DMINGW_DEPS_PREFIX="$LUMORA_DEPS_ROOT/prefix/$arch" >"$LUMORA_BUILD.configure.log" 2>&1 \
        || { cat "$LUMORA_BUILD.configure.log" >&2; return 1; }
    if ! cmake --build "$LUMORA_BUILD" -j"$(nproc)" >"$LUMORA_BUILD.build.log" 2>&1; then
        grep -E 'error|Error' -A3 "$LUMORA_BUILD.build.log" | head -n 80 >&2
        echo "build of $arch failed; whole log: $LUMORA_BUILD.build.log" >&2
        return 1
    fi
    # Warnings in our own code are faults too: show them.
    grep -E 'warning:' "$LUMORA_BUILD.build.log" | sort -u | head -n 40 || true
}

# Whether this machine runs 32-bit programs natively: Wine's 32-bit loader (an i386 ELF program) must
# start without emulation. Some kernels refuse 32-bit code ("Exec format error"); where user-mode
# emulation is registered for i386 it starts, but each Windows process then takes about a minute, far
# too slow for a test suite. Sets LUMORA_I686_NOTE to the reason when the answer is no.
lumora_i686_runs() {
    LUMORA_I686_NOTE=
    if [ ! -x "$WINE32" ]; then
        LUMORA_I686_NOTE="Wine's 32-bit loader is not installed (package wine32)"
    elif grep -qsx enabled /proc/sys/fs/binfmt_misc/qemu-i386; then
        LUMORA_I686_NOTE="this machine runs 32-bit programs only under emulation (qemu-i386), too slow for the tests"
    elif ! timeout 20 "$WINE32" --version >/dev/null 2>&1; then
        LUMORA_I686_NOTE="this machine's kernel cannot run 32-bit programs"
    fi
    [ -z "$LUMORA_I686_NOTE" ]
}

# Compiles a small Windows helper of scripts/wine/ into the cache once per source version; prints its path.
lumora_wine_helper() {
    local name=$1 compiler=$2 flags=$3
    local source=$LUMORA_ROOT/scripts/wine/$name.c
    local exe
    exe=$LUMORA_CACHE/tools/$name-$(sha1sum "$source" | cut -c1-12)-${compiler%%-*}.exe
    if [ ! -f "$exe" ]; then
        mkdir -p "$LUMORA_CACHE/tools"
        # shellcheck disable=SC2086
        "$compiler" -O2 -s $flags -o "$exe.tmp" "$source" && mv "$exe.tmp" "$exe" || return 1
    fi
    echo "$exe"
}

# A prepared prefix is kept in the cache and copied for each run, so every run starts from the same
# clean registry and profile.
# Programs run with the product's ANSI code page, 936 (Wine takes it from LANG; the Linux locale
# itself need not be installed). LUMORA_WINE_LANG chooses another.
lumora_wine_start() {
    # Made with Wine's 32-bit loader installed, the prefix has its 32-bit half (syswow64) wherever the
    # loader runs; without the loader it cannot, hence the two names.
    local template=$LUMORA_CACHE/wineprefix-template
    [ -x "$WINE32" ] && template=$template-wow64
    export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
    export LANG=${LUMORA_WINE_LANG:-zh_CN.UTF-8}
    unset LC_ALL
    mkdir -p "$LUMORA_CACHE"
    (
        flock 9
        if [ ! -f "$template/.ready" ]; then
            echo "wine: preparing a prefix (once)"
            rm -rf "$template"
            WINEPREFIX=$template "$LUMORA_ROOT/scripts/wine-prefix-setup" >/dev/null
            touch "$template/.ready"
        fi
    ) 9>"$LUMORA_CACHE/wineprefix.lock"
    LUMORA_RUN_DIR=$(mktemp -d /tmp/lumora-run.XXXXXX)
    export WINEPREFIX=$LUMORA_RUN_DIR/prefix
    cp -a "$template" "$WINEPREFIX"

    if [ -z "${LUMORA_KEEP_DISPLAY:-}" ] || [ -z "${DISPLAY:-}" ]; then
        # Xvfb picks a free display number itself and writes it out, so that sessions started
        # together never share a display.
        local display_file=$LUMORA_RUN_DIR/display i
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
        LUMORA_XVFB_PID=$!
        for i in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
        export DISPLAY=":$(head -n 1 "$display_file")"
        for i in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
    fi
    # The persistent server and the booted services must not hold the test runner's pipes.
    "$WINESERVER" -p </dev/null >/dev/null 2>&1
    "$WINE64" wineboot </dev/null >/dev/null 2>&1
    # One client holds the desktop for the whole run, so that it is not closed and restarted
    # around every test program.
    local keeper
    if keeper=$(lumora_wine_helper desktop-keeper x86_64-w64-mingw32-gcc -mwindows); then
        "$WINE64" "$keeper" </dev/null >/dev/null 2>&1 &
    else
        echo "wine: the desktop keeper did not build; every test program will start its own desktop" >&2
    fi
    trap lumora_wine_stop EXIT
}

lumora_wine_stop() {
    [ -n "${WINEPREFIX:-}" ] && "$WINESERVER" -k >/dev/null 2>&1
    [ -n "${LUMORA_XVFB_PID:-}" ] && { kill "$LUMORA_XVFB_PID" 2>/dev/null; wait "$LUMORA_XVFB_PID" 2>/dev/null; }
    # The prefix (over a gigabyte) is removed in the background: with several sessions ending
    # together that takes seconds, and nothing waits for it. Its name changes first, so nothing else
    # takes it for a live session.
    if [ -n "${LUMORA_RUN_DIR:-}" ] && mv "$LUMORA_RUN_DIR" "$LUMORA_RUN_DIR.ended" 2>/dev/null; then
        rm -rf "$LUMORA_RUN_DIR.ended" </dev/null >/dev/null 2>&1 &
    fi
    LUMORA_XVFB_PID= LUMORA_RUN_DIR=
    return 0
}
