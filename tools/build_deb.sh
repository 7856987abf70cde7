#!/bin/bash
# `make deb`: the Debian packages clangambit and clangambit-data, built by
# `dpkg-buildpackage -us -uc -b` from a copy of the source tree, into BUILD-DIR/deb/, with
# the source package beside them (for lintian; gzip, which is quick on data that is mostly
# compressed already). dpkg-buildpackage puts its results beside the tree it builds, so the
# copy lives there too; it is removed once the packages are built (and kept for a look when
# they are not).
# Usage: tools/build_deb.sh BUILD-DIR [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build=${1:?usage: tools/build_deb.sh BUILD-DIR [JOBS]}
jobs=${2:-$(nproc)}
mkdir -p "$build"
out="$(cd "$build" && pwd)/deb"
version=$(dpkg-parsechangelog -S Version)
tree="$out/clangambit-$version"

# The source files, tracked or new, without git's own files, ignored ones (the builds) or
# anything inside the build folder.
source_files() {
    local inside=""
    case "$out/" in "$repo"/*) inside=${out#"$repo"/} ;; esac
    if git -C "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$repo" ls-files -z --cached --others --exclude-standard
    else
        find . -path ./.git -prune -o -path './build*' -prune -o \( -type f -o -type l \) -printf '%P\0'
    fi | while IFS= read -r -d '' file; do
        [ -e "$file" ] || [ -L "$file" ] || continue  # deleted but not yet committed
        [ -n "$inside" ] && [ "${file#"$inside"}" != "$file" ] && continue
        printf '%s\0' "$file"
    done
}

rm -rf "$out"
mkdir -p "$tree"
source_files | tar --null -T - -cf - | tar -xf - -C "$tree"
(cd "$out" && dpkg-source -Zgzip -b "$(basename "$tree")")
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b)
rm -rf "$tree"
echo "Built in $out:"
ls -1 "$out"
