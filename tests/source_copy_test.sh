#!/usr/bin/env bash
# A copy of the source made without git archive (tar, rsync, a file
# manager), where there is no SOURCE_DATE_EPOCH and git fails, must
# configure and make its man page and Debian changelog, dated by the time
# its CHANGELOG.md was last changed: configure says so in one line, and the
# same copy configured a year later by the clock gives the same bytes.  The
# copy's newest changelog entry is made unreleased, the case that takes the
# commit's time, and its CHANGELOG.md dated to a day of the test's own.
#
#   source_copy_test.sh SOURCE_DIR WORK_DIR LIBFAKETIME
set -euo pipefail
src=$1 work=$2 faketime_lib=$3
fail() {
    echo "source_copy: $*" >&2
    exit 1
}
[ -n "$faketime_lib" ] && [ -r "$faketime_lib" ] || fail "libfaketime is not installed (Debian package faketime)"
rm -rf "$work"
mkdir -p "$work/copy" "$work/bin"

# The files that make the source: git's list in a checkout; in an unpacked
# source tarball, all but build trees.
if [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$src" ]; then
    (cd "$src" && git ls-files -z) >"$work/files"
else
    (cd "$src" && find . \( -name .git -o -path './build*' -o -path './_build*' -o -path './dist' \) -prune -o \
        ! -type d -print0) >"$work/files"
fi
(cd "$src" && tar -cf - --null -T "$work/files") | tar -C "$work/copy" -xf -
[ -f "$work/copy/CMakeLists.txt" ] && [ ! -e "$work/copy/.git" ] || fail "no copy of the source without .git"
# As a checkout holds it: a copy of the source tarball's files has the time
# that git archive filled in, which rightly wins.
# shellcheck disable=SC2016 # git's placeholder, not an expansion
printf '$Format:%%ct$\n' >"$work/copy/scripts/source-date"

sed -i '0,/^## [0-9]/s/^## \([0-9][^ ]*\) (.*)$/## \1 (Unreleased)/' "$work/copy/CHANGELOG.md"
grep -q '^## [0-9][^ ]* (Unreleased)$' "$work/copy/CHANGELOG.md" || fail "CHANGELOG.md has no entry to leave unreleased"
touch -d '2021-03-14 15:09:26 UTC' "$work/copy/CHANGELOG.md"

# A git that fails, found before any real one.
printf '#!/bin/sh\necho "git: a git that always fails" >&2\nexit 1\n' >"$work/bin/git"
chmod +x "$work/bin/git"

# The copy's man page and Debian changelog, built in BUILD_DIR, the
# configure output in BUILD_DIR.log: docs BUILD_DIR [PRELOAD_ENV...].
docs() {
    env -u SOURCE_DATE_EPOCH PATH="$work/bin:$PATH" "${@:2}" \
        cmake -S "$work/copy" -B "$1" -DRANDGRAPH_TESTS=OFF >"$1.log" 2>&1 ||
        fail "configure fails: $(tail -n 20 "$1.log")"
    env -u SOURCE_DATE_EPOCH PATH="$work/bin:$PATH" "${@:2}" \
        cmake --build "$1" --target randgraph_docs >>"$1.log" 2>&1 || fail "the docs do not build: $(tail -n 20 "$1.log")"
}

docs "$work/now"
grep -Fx -- '-- Commit time: 2021-03-14 15:09:26 UTC, from the time CHANGELOG.md was last changed (git log failed: git: a git that always fails; scripts/source-date not filled in, as only git archive fills it); SOURCE_DATE_EPOCH sets another' \
    "$work/now.log" || fail "configure does not say the date is CHANGELOG.md's: $(grep 'Commit time' "$work/now.log")"
date=$(sed -n 's/^\.TH RANDGRAPH 1 "\([^"]*\)".*/\1/p' "$work/now/randgraph.1")
[ "$date" = "March 2021" ] || fail "the man page is dated '$date', not CHANGELOG.md's month, March 2021"
trailer=$(tail -n 1 "$work/now/changelog")
[[ $trailer == *"  Sun, 14 Mar 2021 00:00:00 +0000" ]] ||
    fail "the Debian changelog's unreleased entry is not of CHANGELOG.md's day: $trailer"

# A year later by the clock, which libfaketime must be seen to reach.
later=(LD_PRELOAD="$faketime_lib" FAKETIME=+365d)
echo 'string(TIMESTAMP now "%s" UTC)
message("${now}")' >"$work/now.cmake"
now=$(env -u SOURCE_DATE_EPOCH "${later[@]}" cmake -P "$work/now.cmake" 2>&1)
((now - $(date +%s) > 364 * 86400)) || fail "libfaketime does not move cmake's clock a year on: $now"
docs "$work/later" "${later[@]}"
for file in randgraph.1 randgraph.1.gz changelog changelog.gz; do
    cmp "$work/now/$file" "$work/later/$file" || fail "$file differs when configured a year later"
done
echo "source_copy: a copy without git dates its man page and changelog by CHANGELOG.md, $date, a year later too"
