#!/usr/bin/env bash
# Builds SDL2, Bullet and SQLite for the browser from Debian's own source packages, once per
# version, into a cache outside the work tree. Prints the cache folder (the prefix holding
# include/, lib/ and lib/pkgconfig/) on its last line.
#
# The versions are those of the native packages installed here, so both builds use the same
# library code. The sources come through a private APT configuration with a deb-src entry:
# the system's own sources stay untouched.
set -euo pipefail

die() { echo "web-deps: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null 2>&1 || die "'$1' is missing ($2)"; }
need emcc "install Debian's emscripten: bash scripts/install-deps.sh --web"
need emcmake "install Debian's emscripten"
need ninja "install ninja-build"
need dpkg-query "this script expects Debian"

version_of() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || die "the native package $1 is missing (bash scripts/install-deps.sh)"
}
sdl_version=$(version_of libsdl2-dev)
bullet_version=$(version_of libbullet-dev)
sqlite_version=$(version_of libsqlite3-dev)
em_version=$(emcc -dumpversion 2>/dev/null | head -n1)

cache_root="${PINFALL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pinfall-web}"
key="em${em_version}-sdl2_${sdl_version}-bullet_${bullet_version}-sqlite_${sqlite_version}"
key=${key//[^A-Za-z0-9._-]/_}
prefix="$cache_root/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

jobs=${PF_JOBS:-$(nproc)}
# An interrupted build goes on from its last finished step (the stamps in $work).
work="$cache_root/work-$key"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src" "$prefix/lib/pkgconfig"
done_step() { [ -f "$work/$1.done" ]; }

# A private APT world that knows only Debian's source indices.
cat > "$work/apt/sources.list" <<SRC
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
SRC
cat > "$work/apt/apt.conf" <<CONF
Dir::Etc::SourceList "$work/apt/sources.list";
Dir::Etc::SourceParts "$work/apt/none";
Dir::State::Lists "$work/apt/lists";
Dir::Cache "$work/apt/cache";
Dir::State::status "/var/lib/dpkg/status";
APT::Sandbox::User "root";
CONF
export APT_CONFIG="$work/apt/apt.conf"

fetch() {  # source package, version
  (cd "$work/src" && { apt-get source -qq --download-only "$1=$2" >&2 || apt-get source -qq --download-only "$1" >&2; }) ||
    die "cannot fetch the source package $1"
  (cd "$work/src" && for d in "$1"_*.dsc; do dpkg-source -x --no-check "$d" >/dev/null; done) ||
    die "cannot unpack the source package $1"
}
if ! done_step fetch; then
  echo "web-deps: fetching the source packages" >&2
  rm -rf "$work/src" && mkdir -p "$work/src"
  apt-get update -qq >&2 || die "apt-get update with the private deb-src list failed (no route to Debian's archive?)"
  fetch libsdl2 "$sdl_version"
  fetch bullet "$bullet_version"
  fetch sqlite3 "$sqlite_version"
  touch "$work/fetch.done"
fi

sdl_src=$(find "$work/src" -maxdepth 1 -type d -name 'libsdl2-*' | head -n1)
bullet_src=$(find "$work/src" -maxdepth 1 -type d -name 'bullet-*' | head -n1)
sqlite_src=$(find "$work/src" -maxdepth 1 -type d -name 'sqlite3-*' | head -n1)
[ -n "$sdl_src" ] && [ -n "$bullet_src" ] && [ -n "$sqlite_src" ] || die "an unpacked source folder is missing under $work/src"

if ! done_step sdl; then
echo "web-deps: building SDL2 from $(basename "$sdl_src")" >&2
emcmake cmake -S "$sdl_src" -B "$work/build-sdl" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >"$work/sdl-configure.log" 2>&1 ||
  die "SDL2 configure failed: see $work/sdl-configure.log"
cmake --build "$work/build-sdl" -j "$jobs" >"$work/sdl-build.log" 2>&1 || die "SDL2 build failed: see $work/sdl-build.log"
cmake --install "$work/build-sdl" >/dev/null
touch "$work/sdl.done"
fi

if ! done_step bullet; then
echo "web-deps: building Bullet from $(basename "$bullet_src")" >&2
# Only the three libraries the engine links, in single precision as natively.
mkdir -p "$work/build-bullet" "$prefix/include/bullet"
for lib in LinearMath BulletCollision BulletDynamics; do
  (cd "$bullet_src/src" && find "$lib" -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  objs=()
  while IFS= read -r -d '' f; do
    o="$work/build-bullet/${lib}_$(echo "${f#"$bullet_src/src/"}" | tr '/' '_').o"
    objs+=("$o")
    echo "em++ -O2 -fno-exceptions -w -I$bullet_src/src -c $f -o $o"
  done < <(find "$bullet_src/src/$lib" -name '*.cpp' -print0) >"$work/build-bullet/$lib.cmds"
  xargs -P "$jobs" -I{} sh -c '{}' <"$work/build-bullet/$lib.cmds" >"$work/bullet-build.log" 2>&1 ||
    die "Bullet $lib build failed: see $work/bullet-build.log"
  emar rcs "$prefix/lib/lib$lib.a" "${objs[@]}"
done
cp "$bullet_src/src/btBulletCollisionCommon.h" "$bullet_src/src/btBulletDynamicsCommon.h" "$prefix/include/bullet/"
cat >"$prefix/lib/pkgconfig/bullet.pc" <<PC
prefix=$prefix
Name: bullet
Description: Bullet physics for the browser
Version: ${bullet_version%%+*}
Libs: -L\${prefix}/lib -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${prefix}/include/bullet
PC
touch "$work/bullet.done"
fi

if ! done_step sqlite; then
echo "web-deps: building SQLite from $(basename "$sqlite_src")" >&2
# The amalgamation is generated natively, then compiled for the browser.
mkdir -p "$work/build-sqlite"
(cd "$work/build-sqlite" && "$sqlite_src/configure" >"$work/sqlite-configure.log" 2>&1 &&
  make sqlite3.c >"$work/sqlite-build.log" 2>&1) || die "SQLite amalgamation failed: see $work/sqlite-*.log"
emcc -O2 -w -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c "$work/build-sqlite/sqlite3.c" \
  -o "$work/build-sqlite/sqlite3.o" || die "SQLite compile failed"
emar rcs "$prefix/lib/libsqlite3.a" "$work/build-sqlite/sqlite3.o"
cp "$work/build-sqlite/sqlite3.h" "$work/build-sqlite/sqlite3ext.h" "$prefix/include/"
touch "$work/sqlite.done"
fi

touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
