#!/usr/bin/env bash
# Copies of the source that git cannot date, where there is no
# SOURCE_DATE_EPOCH, must configure and make the same man page and Debian
# changelog, dated by their newest CHANGELOG.md heading, whenever their
# files were touched and whatever the clock: two plain copies (tar, rsync, a
# file manager), their CHANGELOG.md touched years apart, one configured a
# year later by the clock, with a git that fails first on PATH; and a clone
# whose .git is broken, with the real git.  Configure says in one line where
# the date came from, and what git said.  The copies' newest entry is made
# unreleased, the case that takes the commit's time, at a day of the test's
# own.
#
#   source_copy_test.sh SOURCE_DIR WORK_DIR LIBFAKETIME
set -euo pipefail
src=$1 work=$2 faketime_lib=$3
fail() {
    echo "source_copy: $*" >&2
    exit 1
}
[ -n "$faketime_lib" ] && [ -r "$faketime_lib" ] || fail "libfaketime is not installed (Debian package faketime)"
command -v git >/dev/null || fail "git is not installed (Debian package git)"
rm -rf "$work"
mkdir -p "$work/bin"

# The files that make the source: git's list in a checkout; in an unpacked
# source tarball, all but build trees.
if [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$src" ]; then
    (cd "$src" && git ls-files -z) >"$work/files"
else
    (cd "$src" && find . \( -name .git -o -path './build*' -o -path './_build*' -o -path './dist' \) -prune -o \
        ! -type d -print0) >"$work/files"
fi

# A copy of the files in DIR, its CHANGELOG.md last changed at TIME: copy DIR TIME.
copy() {
    mkdir -p "$1"
    (cd "$src" && tar -cf - --null -T "$work/files") | tar -C "$1" -xf -
    [ -f "$1/CMakeLists.txt" ] && [ ! -e "$1/.git" ] || fail "no copy of the source without .git in $1"
    # As a checkout holds it: a copy of the source tarball's files has the
    # time that scripts/release filled in, which rightly wins.
    # shellcheck disable=SC2016 # git's placeholder, not an expansion
    printf '$Format:%%ct$\n' >"$1/scripts/source-date"
    sed -i '0,/^## [0-9]/s/^## \([0-9][^ ]*\) (.*)$/## \1 (Unreleased, 2021-03-14)/' "$1/CHANGELOG.md"
    grep -q '^## [0-9][^ ]* (Unreleased, 2021-03-14)$' "$1/CHANGELOG.md" || fail "CHANGELOG.md has no entry to leave unreleased"
    touch -d "$2" "$1/CHANGELOG.md"
}

# A git that fails, found before any real one.
printf '#!/bin/sh\necho "git: a git that always fails" >&2\nexit 1\n' >"$work/bin/git"
chmod +x "$work/bin/git"

# The man page and Debian changelog of the copy SOURCE, built in BUILD_DIR,
# the configure output in BUILD_DIR.log: docs SOURCE BUILD_DIR [ENV...].
docs() {
    env -u SOURCE_DATE_EPOCH "${@:3}" cmake -S "$1" -B "$2" -DRANDGRAPH_TESTS=OFF >"$2.log" 2>&1 ||
        fail "configure fails: $(tail -n 20 "$2.log")"
    env -u SOURCE_DATE_EPOCH "${@:3}" cmake --build "$2" --target randgraph_docs >>"$2.log" 2>&1 ||
        fail "the docs do not build: $(tail -n 20 "$2.log")"
}
# The configure line that says where the commit time came from: said BUILD_DIR.
said() {
    sed -n 's/^-- Commit time: //p' "$1.log"
}
# The docs of BUILD_DIR must be those of $work/old: same_docs BUILD_DIR WHAT.
same_docs() {
    local file
    for file in randgraph.1 randgraph.1.gz changelog changelog.gz; do
        cmp "$work/old.build/$file" "$1/$file" || fail "$file differs in $2"
    done
}

copy "$work/old" '2001-02-03 04:05:06 UTC'
docs "$work/old" "$work/old.build" PATH="$work/bin:$PATH"
[ "$(said "$work/old.build")" = "2021-03-14 00:00:00 UTC, from CHANGELOG.md's newest heading (git log failed with status 1: git: a git that always fails)" ] ||
    fail "configure does not say the date is the heading's, and what git said: $(said "$work/old.build")"
date=$(sed -n 's/^\.TH RANDGRAPH 1 "\([^"]*\)".*/\1/p' "$work/old.build/randgraph.1")
[ "$date" = "March 2021" ] || fail "the man page is dated '$date', not the heading's month, March 2021"
trailer=$(tail -n 1 "$work/old.build/changelog")
[[ $trailer == *"  Sun, 14 Mar 2021 00:00:00 +0000" ]] ||
    fail "the Debian changelog's unreleased entry is not of the heading's day: $trailer"

# Another copy, touched years later, configured a year on by the clock,
# which libfaketime must be seen to reach.
later=(LD_PRELOAD="$faketime_lib" FAKETIME=+365d)
echo 'string(TIMESTAMP now "%s" UTC)
message("${now}")' >"$work/now.cmake"
now=$(env -u SOURCE_DATE_EPOCH "${later[@]}" cmake -P "$work/now.cmake" 2>&1)
((now - $(date +%s) > 364 * 86400)) || fail "libfaketime does not move cmake's clock a year on: $now"
copy "$work/new" '2027-01-02 03:04:05 UTC'
docs "$work/new" "$work/new.build" PATH="$work/bin:$PATH" "${later[@]}"
same_docs "$work/new.build" "a copy touched 26 years later, configured a year on"

# A clone whose .git is broken, with the real git, which must not look
# past it into a checkout around the test.
copy "$work/clone" '2001-02-03 04:05:06 UTC'
git -C "$work/clone" init -q
git -C "$work/clone" add -A
git -C "$work/clone" -c user.name=test -c user.email=test@example.org commit -q -m copy
# As root, a clone of another owner too, which git refuses with advice of
# several lines.
owned=
if [ "$(id -u)" = 0 ]; then
    owned=$work/owned
    cp -a "$work/clone" "$owned"
    chown -R nobody "$owned"
fi
echo broken >"$work/clone/.git/HEAD"
ceiling=(GIT_CEILING_DIRECTORIES="$work")
for clone in "$work/clone" $owned; do
    if git_said=$(env "${ceiling[@]}" git -C "$clone" log -1 --format=%ct 2>&1); then
        fail "git reads $clone: $git_said"
    fi
    docs "$clone" "$clone.build" "${ceiling[@]}"
    [[ $(said "$clone.build") == *"(git log failed with status 128: $(tr '\n' ' ' <<<"$git_said" | tr -s ' \t' ' ' |
        sed 's/ $//'))" ]] || fail "configure does not say what git said in $clone ($git_said): $(said "$clone.build")"
    same_docs "$clone.build" "$clone, which git cannot read"
done
[ -n "$owned" ] || echo "source_copy: left out: a clone of another owner, which only root can make"
echo "source_copy: copies git cannot date take their heading's date, $date, whenever touched or built"
