# Shared by the scripts in this folder: dependency set-up, the CMake build, and a Wine session
# (one Xvfb, one persistent wineserver, one prefix per run). Source it; do not run it.

LUMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
LUMORA_CACHE=${LUMORA_CACHE:-$HOME/.cache/lumora}
WINE64=/usr/lib/wine/wine64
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

# A prepared prefix is kept in the cache and copied for each run, so every run starts from the same
# clean registry and profile.
lumora_wine_start() {
    local template=$LUMORA_CACHE/wineprefix-template
    export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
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
        local n
        for n in $(seq 90 140); do
            [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
            LUMORA_XVFB_PID=$!
            export DISPLAY=":$n"
            break
        done
        local i
        for i in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
    fi
    # The persistent server and the booted services must not hold the test runner's pipes.
    "$WINESERVER" -p </dev/null >/dev/null 2>&1
    "$WINE64" wineboot </dev/null >/dev/null 2>&1
    trap lumora_wine_stop EXIT
}

lumora_wine_stop() {
    [ -n "${WINEPREFIX:-}" ] && "$WINESERVER" -k >/dev/null 2>&1
    [ -n "${LUMORA_XVFB_PID:-}" ] && { kill "$LUMORA_XVFB_PID" 2>/dev/null; wait "$LUMORA_XVFB_PID" 2>/dev/null; }
    [ -n "${LUMORA_RUN_DIR:-}" ] && rm -rf "$LUMORA_RUN_DIR"
    LUMORA_XVFB_PID= LUMORA_RUN_DIR=
    return 0
}
