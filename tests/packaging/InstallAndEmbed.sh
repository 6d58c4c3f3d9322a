#!/bin/bash
# Installs the build into a temporary prefix as an embedder would, checks what it holds, and
# builds a small embedder program against it twice, through pkg-config and through
# find_package, each run on the example report. Every step must work: a missing tool fails.
# Arguments: build folder, source folder, library folder name, extra compiler flags.
set -euo pipefail
build=$1 source=$2 libdir=$3 flags=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install test: $*" >&2; exit 1; }
export LSAN_OPTIONS="suppressions=$source/tests/packaging/lsan-suppressions.txt"

cmake --install "$build" --prefix "$prefix" >/dev/null
readelf -d "$prefix/$libdir/libzreport.so" | grep -q 'Library soname: \[libzreport\.so\.0\]' ||
  fail "libzreport.so carries no soname libzreport.so.0"
[ -x "$prefix/bin/zreport" ] || fail "the zreport program is not installed"
# The database, SSH, printing and URL client libraries and the TIFF writer are opened on first
# use: loading them (and the dozens they bring) at start would cost every run.
if readelf -d "$prefix/$libdir/libzreport.so" | grep -E 'NEEDED.*lib(pq|mariadb|sybdb|odbc|ssh2|cups|curl|tiff)\.'; then
  fail "libzreport.so is linked to a client library it should open on first use"
fi

export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
cflags=$(pkg-config --cflags zreport)
libs=$(pkg-config --libs zreport)
# Each exported header compiles on its own from the installed tree alone.
compiles=()
for header in "$prefix"/include/zreport/include/zreport/*.h; do
  g++ -std=c++20 -fsyntax-only $cflags -x c++ "$header" -o /dev/null &
  compiles+=($!)
done
for pid in "${compiles[@]}"; do wait "$pid" || fail "an installed header does not compile on its own"; done

sqlite3 "$work/sales.db" <"$source/examples/sales.sql"
query="SELECT region, item, amount FROM sales"
check_pdf() {
  [ "$(pdfinfo "$1" | sed -n 's/^Pages: *//p')" = 2 ] || fail "$1 does not have the example's 2 pages"
  pdftotext "$1" - | grep -q 'Apricots' || fail "$1 misses the record Apricots"
}

g++ -std=c++20 $flags $cflags "$source/tests/packaging/embedder/Embedder.cpp" -o "$work/by-pkg-config" $libs
LD_LIBRARY_PATH="$prefix/$libdir" "$work/by-pkg-config" "$source/examples/sales.xml" "$work/sales.db" "$query" \
  "$work/pkg-config.pdf"
check_pdf "$work/pkg-config.pdf"

cmake -S "$source/tests/packaging/embedder" -B "$work/embedder" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$work/embedder" >/dev/null
"$work/embedder/embedder" "$source/examples/sales.xml" "$work/sales.db" "$query" "$work/find-package.pdf"
check_pdf "$work/find-package.pdf"

# The installed program finds its library without help.
(cd "$work" && "$prefix/bin/zreport" render "$source/examples/sales.xml" --data sqlite://sales.db \
  --query "$query" -o program.pdf >/dev/null)
check_pdf "$work/program.pdf"
