#!/usr/bin/env bash
# Cross-build static zlib, minizip, libcurl (schannel), jsoncpp, tinyxml, googletest for mingw-w64.
# Usage: build-deps.sh [x86_64|i686]   (env: SRC=dir with Debian source tarballs, OUT=work dir)
# Sources: `apt-get source --download-only curl libjsoncpp tinyxml googletest zlib=1:1.2.13.dfsg-1 minizip`
set -euo pipefail
ARCH=${1:-x86_64}
HOST=$ARCH-w64-mingw32
SRC=${SRC:?set SRC to the folder holding the apt-get source downloads}
OUT=${OUT:?set OUT to the work folder (a cache outside the clone)}
TOOLCHAINS=${TOOLCHAINS:?set TOOLCHAINS to the folder of the CMake toolchain files}
PREFIX=$OUT/prefix/$ARCH
B=$OUT/build/$ARCH
S=$OUT/build/src-$ARCH
JOBS=${JOBS:-$(nproc)}
TC=$TOOLCHAINS/toolchain-$HOST.cmake
CC=$HOST-gcc-posix; CXX=$HOST-g++-posix; AR=$HOST-ar; RANLIB=$HOST-ranlib
CFLAGS="-O2"
mkdir -p "$PREFIX"/{include,lib} "$B" "$S"
t0=$SECONDS
STEPS=${STEPS:-"zlib minizip jsoncpp tinyxml googletest curl"}
want(){ [[ " $STEPS " == *" $1 "* ]]; }
stamp(){ echo "### $1: $(( SECONDS - t1 )) s"; }
unpack(){ # unpack orig + debian tarball, apply selected debian patches
  local name=$1 dir=$2; shift 2
  rm -rf "$S/$dir" "$S/deb-$name"; tar xf "$(ls "$SRC"/${name}.orig.tar.* | grep -v '\.asc$' | head -1)" -C "$S"
  if ls "$SRC"/${name}*.debian.tar.xz >/dev/null 2>&1; then
    mkdir -p "$S/deb-$name"; tar xf "$SRC"/${name}*.debian.tar.xz -C "$S/deb-$name"
    for p in "$@"; do echo "  patch $p"; patch -d "$S/$dir" -p1 -s < "$S/deb-$name/debian/patches/$p"; done
  fi
}
cmake_build(){ # srcdir builddir args...
  local src=$1 bld=$2; shift 2
  cmake -S "$src" -B "$bld" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$TC" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DMINGW_DEPS_PREFIX="$PREFIX" "$@" > "$bld.configure.log"
  cmake --build "$bld" -j"$JOBS" > "$bld.build.log"
  cmake --install "$bld" > "$bld.install.log"
}

# ---- zlib 1.2.13 (Debian's dfsg tarball lacks win32/, so compile the sources directly) ----
if want zlib; then
t1=$SECONDS
rm -rf "$S/zlib-1.2.13.dfsg"; tar xf "$SRC"/zlib_1.2.13.dfsg.orig.tar.bz2 -C "$S"
Z=$S/zlib-1.2.13.dfsg; mkdir -p "$B/zlib"
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
  $CC $CFLAGS -c "$Z/$f.c" -o "$B/zlib/$f.o" & 
  (( $(jobs -r | wc -l) >= JOBS )) && wait -n
done; wait
rm -f "$PREFIX/lib/libz.a"; $AR rcs "$PREFIX/lib/libz.a" "$B"/zlib/*.o
cp "$Z/zlib.h" "$Z/zconf.h" "$PREFIX/include/"
stamp zlib
fi

# ---- minizip from zlib 1.2.13 contrib/minizip (it has no in-memory ioapi: the project supplies its own) ----
if want minizip; then
t1=$SECONDS
M=$Z/contrib/minizip
patch -d "$M" -p1 -s < <(tar xOf "$SRC"/minizip_*.debian.tar.xz debian/patches/CVE-2023-45853.patch) && echo "  patch CVE-2023-45853 (zip.c)"
# unzip.c defines NOUNCRYPT itself, so no compile flag can turn its decryption on: drop that define.
# Its decryption also never compares the header's check byte, so a wrong password would only show
# as a data or CRC error after reading; the second hunk refuses it at open with UNZ_CRCERROR.
# (Kept inline: the libraries' cache key is the hash of this script.)
patch -d "$M" -p1 -s <<'UNZIP_PATCH' && echo "  patch unzip.c (decryption on, header check byte)"
--- a/unzip.c
+++ b/unzip.c
@@ -68,10 +68,6 @@
 #include <stdlib.h>
 #include <string.h>
 
-#ifndef NOUNCRYPT
-        #define NOUNCRYPT
-#endif
-
 #include "zlib.h"
 #include "unzip.h"
 
@@ -1631,6 +1627,15 @@
         for (i = 0; i<12; i++)
             zdecode(s->keys,s->pcrc_32_tab,source[i]);
 
+        /* The last header byte repeats the CRC's high byte (the DOS time's when a data
+           descriptor follows): a wrong password shows before any data is read. */
+        if ((unsigned char)source[11] != (unsigned char)((s->cur_file_info.flag & 8) ?
+                s->cur_file_info.dosDate >> 8 : s->cur_file_info.crc >> 24))
+        {
+            unzCloseCurrentFile(file);
+            return UNZ_CRCERROR;
+        }
+
         s->pfile_in_zip_read->pos_in_zipfile+=12;
         s->encrypted=1;
     }
UNZIP_PATCH
mkdir -p "$B/minizip" "$PREFIX/include/minizip"
for f in ioapi unzip zip iowin32; do
  $CC $CFLAGS -I"$PREFIX/include" -c "$M/$f.c" -o "$B/minizip/$f.o"
done
rm -f "$PREFIX/lib/libminizip.a"; $AR rcs "$PREFIX/lib/libminizip.a" "$B"/minizip/*.o
cp "$M"/{ioapi.h,unzip.h,zip.h,iowin32.h,crypt.h} "$PREFIX/include/minizip/"
stamp minizip
fi

# ---- jsoncpp 1.9.5 ----
if want jsoncpp; then
t1=$SECONDS
unpack libjsoncpp_1.9.5 jsoncpp-1.9.5
cmake_build "$S/jsoncpp-1.9.5" "$B/jsoncpp" -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF \
  -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF -DJSONCPP_WITH_EXAMPLE=OFF
stamp jsoncpp
fi

# ---- TinyXML 2.6.2 (Debian patches: force TIXML_USE_STL + CVE fixes) ----
if want tinyxml; then
t1=$SECONDS
unpack tinyxml_2.6.2 tinyxml enforce-use-stl.patch entity-encoding.patch CVE-2021-42260.patch CVE-2023-34194.patch
mkdir -p "$B/tinyxml"
for f in tinyxml tinyxmlparser tinyxmlerror tinystr; do
  $CXX $CFLAGS -DTIXML_USE_STL -c "$S/tinyxml/$f.cpp" -o "$B/tinyxml/$f.o"
done
rm -f "$PREFIX/lib/libtinyxml.a"; $AR rcs "$PREFIX/lib/libtinyxml.a" "$B"/tinyxml/*.o
cp "$S/tinyxml/tinyxml.h" "$S/tinyxml/tinystr.h" "$PREFIX/include/"
stamp tinyxml
fi

# ---- googletest 1.12.1 (gtest + gmock) ----
if want googletest; then
t1=$SECONDS
unpack googletest_1.12.1 googletest-release-1.12.1
cmake_build "$S/googletest-release-1.12.1" "$B/googletest" -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
stamp googletest
fi

# ---- libcurl 7.88.1 + Debian security patches, schannel, static, HTTP(S) only ----
if want curl; then
t1=$SECONDS
CURL_PATCHES=$(tar xOf "$SRC"/curl_7.88.1-*.debian.tar.xz debian/patches/series | grep -v '^#' | grep -v '^$' \
  | grep -E '^(CVE-|fix-CVE-|url-use-same-credentials|0001-http_chunks)' )  # security/bug fixes only; Debian build patches skipped
unpack curl_7.88.1 curl-7.88.1 $CURL_PATCHES
cmake_build "$S/curl-7.88.1" "$B/curl" -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF \
  -DCURL_ZLIB=ON -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
  -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
  -DENABLE_UNICODE=ON -DENABLE_MANUAL=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DPICKY_COMPILER=OFF
stamp curl
fi
echo "### total $ARCH: $(( SECONDS - t0 )) s"
