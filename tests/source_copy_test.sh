#!/usr/bin/env bash
# Every copy of the source dates itself by its newest CHANGELOG.md heading:
# a clone, a git archive, a plain copy with old file times, a clone whose
# .git is broken and a clone whose newest commit is years later make the
# same man page and Debian changelog, dated by that heading's day, whatever
# the clock.  SOURCE_DATE_EPOCH, where set, dates the newest entry and the
# man page instead; older entries keep their own days.  The copies' newest
# heading is moved to a day of the test's own, with a leap day's entry
# below it.  And scripts/release, in each copy it cannot make a release in,
# says why in its own words.
#
#   source_copy_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1 work=$2
fail() {
    echo "source_copy: $*" >&2
    exit 1
}
command -v git >/dev/null || fail "git is not installed (Debian package git)"
# git as any user has it, whatever their own configuration says.
git() {
    GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 command git -c user.name=test -c user.email=test@example.org "$@"
}
rm -rf "$work"
mkdir -p "$work"

# The files that make the source: git's list in a checkout; in an unpacked
# source tarball, all but build trees.
if [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$src" ]; then
    (cd "$src" && git ls-files -z) >"$work/files"
else
    (cd "$src" && find . \( -name .git -o -path './build*' -o -path './_build*' -o -path './dist' \) -prune -o \
        ! -type d -print0) >"$work/files"
fi

# The source as a repository of its own, committed in 2022, its newest
# heading of 14 March 2021 and an older entry of a leap day.
mkdir "$work/repo"
(cd "$src" && tar -cf - --null -T "$work/files") | tar -C "$work/repo" -xf -
sed -i '0,/^## [0-9]/s/^\(## [0-9][^ ]* (\(Unreleased, \)\{0,1\}\)[0-9-]*)$/\12021-03-14)/' "$work/repo/CHANGELOG.md"
grep -q '^## [0-9][^ ]* (\(Unreleased, \)\{0,1\}2021-03-14)$' "$work/repo/CHANGELOG.md" ||
    fail "CHANGELOG.md has no version heading to date"
printf '\n## 0.9.0 (2020-02-29)\n\n- An older entry.\n' >>"$work/repo/CHANGELOG.md"
# scripts/source-commit and scripts/source-files as a clone has them, where
# the source is an archive that filled in the one or a source tarball that
# holds the other.
# shellcheck disable=SC2016 # git's placeholder, not the shell's
sed -i 's/^[0-9a-f]\{40\}$/$Format:%H$/' "$work/repo/scripts/source-commit"
rm -f "$work/repo/scripts/source-files"
grep -qx '\$Format:%H\$' "$work/repo/scripts/source-commit" || fail "scripts/source-commit has no commit line"
git -C "$work/repo" init -q
git -C "$work/repo" add -A
GIT_COMMITTER_DATE='2022-05-06 07:08:09 +0000' git -C "$work/repo" commit -q --date='2022-05-06 07:08:09 +0000' -m copy

# The copies.
git clone -q "$work/repo" "$work/clone"
mkdir "$work/archive"
git -C "$work/repo" archive HEAD | tar -C "$work/archive" -xf -
mkdir "$work/plain"
(cd "$work/repo" && tar -cf - --exclude=./.git .) | tar -C "$work/plain" -xf -
find "$work/plain" -exec touch -h -d '2001-02-03 04:05:06 UTC' {} +
git clone -q "$work/repo" "$work/broken"
echo broken >"$work/broken/.git/HEAD"
git clone -q "$work/repo" "$work/later"
GIT_COMMITTER_DATE='2031-06-15 12:00:00 +0000' git -C "$work/later" commit -q --allow-empty \
    --date='2031-06-15 12:00:00 +0000' -m later

# The man page and Debian changelog of the copy NAME, in $work/NAME.build:
# docs NAME [ENV...].
docs() {
    env -u SOURCE_DATE_EPOCH "${@:2}" cmake -S "$work/$1" -B "$work/$1.build" -DRANDGRAPH_TESTS=OFF \
        >"$work/$1.log" 2>&1 || fail "$1: configure fails: $(tail -n 20 "$work/$1.log")"
    env -u SOURCE_DATE_EPOCH "${@:2}" cmake --build "$work/$1.build" --target randgraph_docs >>"$work/$1.log" 2>&1 ||
        fail "$1: the docs do not build: $(tail -n 20 "$work/$1.log")"
}
# The man page's date and the Debian changelog's dates, one a line: dates NAME.
dates() {
    sed -n 's/^\.TH RANDGRAPH 1 "\([^"]*\)".*/\1/p' "$work/$1.build/randgraph.1"
    sed -n 's/^ -- .*  \(.*\)$/\1/p' "$work/$1.build/changelog"
}

docs clone
want=$'March 2021\nSun, 14 Mar 2021 00:00:00 +0000\nSat, 29 Feb 2020 00:00:00 +0000'
[ "$(dates clone)" = "$want" ] || fail "the clone is not dated by its headings: $(dates clone)"
for copy in archive plain broken later; do
    docs "$copy"
    for file in randgraph.1 randgraph.1.gz changelog changelog.gz; do
        cmp "$work/clone.build/$file" "$work/$copy.build/$file" || fail "$file differs in the copy '$copy'"
    done
done

# The builder's SOURCE_DATE_EPOCH dates the newest entry alone.
docs plain SOURCE_DATE_EPOCH=1720528496 # 2024-07-09 12:34:56 UTC
want=$'July 2024\nTue, 09 Jul 2024 00:00:00 +0000\nSat, 29 Feb 2020 00:00:00 +0000'
[ "$(dates plain)" = "$want" ] || fail "SOURCE_DATE_EPOCH does not date the newest entry alone: $(dates plain)"
echo "source_copy: five copies date themselves by their newest heading, March 2021"

# scripts/release, in each copy that makes no release, says why in a line of
# its own, and makes nothing: release_refuses COPY WORDS [ENV...].
release_refuses() {
    local status=0 said
    said=$(cd "$work/$1" && env "${@:3}" scripts/release "$work/$1.release" 2>&1 >/dev/null) || status=$?
    [ "$status" = 1 ] || fail "$1: scripts/release exits with status $status, not 1: $said"
    [[ $said == "release: "*"$2"* && $said != *$'\n'* ]] ||
        fail "$1: scripts/release does not say, in one line of its own, '$2': $said"
    [ -z "$(ls -A "$work/$1.release")" ] || fail "$1: scripts/release made files"
}
cp -a "$work/plain" "$work/bare"
rm "$work/bare/scripts/source-commit"
mkdir "$work/no-git"
for tool in /usr/bin/*; do
    [ "${tool##*/}" = git ] || ln -s "$tool" "$work/no-git/"
done
release_refuses archive "no scripts/source-files"
release_refuses plain "scripts/source-commit names no commit"
release_refuses bare "no scripts/source-commit"
release_refuses broken "git cannot read"
release_refuses clone "git is not installed" PATH="$work/no-git"
echo "source_copy: scripts/release says why it makes no release in four copies and in a clone without git"
