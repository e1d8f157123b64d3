#!/usr/bin/env bash
# Every file of a release, tested as its user runs it: scripts/release run
# twice, in a clone of this commit and in one with a commit dated years
# later on top (the second as an unprivileged user, where the test runs as
# root), must give the same bytes but for the commit that the buildinfo and
# the source tarball's scripts/source-commit name; SHA256SUMS passes
# sha256sum -c and lists exactly the files beside it; the README's commands
# for the release files run among them.  Then: each Linux
# tarball unpacked, its program's kernel the one the README names, and the
# program run under qemu-user at the pinned seconds and moduli against this
# machine's build (where libfaketime cannot reach into qemu-user, as on
# Debian 13, at the real clock and every modulus, with a line "left out"
# naming the seconds), the one for this machine also alone in an empty root
# and, as the archives' README says, out of faketime's reach; the .deb
# passed by lintian, then installed, run, pinned by faketime and removed in
# a throwaway system that mmdebstrap makes (so as root: this machine's own
# packages are never touched); the zip's program run under Wine; the
# README of each Linux tarball and of the zip docs/archive-readme.md, which
# names every file beside it; every link of each archive's README leading
# inside it; and the source tarball unpacked where there is no git, built and its
# quick suite passed, and its own scripts/release making the same source
# tarball again with stray files about.
#
#   release_test.sh SOURCE_DIR WORK_DIR NATIVE_RANDGRAPH LIBFAKETIME
set -euo pipefail
test_name=release
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
rm -rf "$work"
mkdir -p "$work"
version=$("$src/scripts/version")
name=randgraph-$version
commit=$(git -C "$src" rev-parse HEAD 2>/dev/null) || fail "$src is no git checkout: a release is made from a commit"

# Two runs in two clones, the same bytes; as root, the second is made by
# nobody, with a umask of its own, in a folder of its own where it may
# reach it (the work folder may be under root's home).
as_user=()
second=$work
if [ "$(id -u)" = 0 ]; then
    second=$(mktemp -d /tmp/randgraph-release.XXXXXX)
    trap 'rm -rf "$second"' EXIT
    chmod 755 "$second"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env "HOME=$second/home")
fi
git clone -q "$src" "$work/clone1"
git clone -q "$src" "$second/clone2"
for clone in "$work/clone1" "$second/clone2"; do
    git -C "$clone" checkout -q "$commit"
done
GIT_COMMITTER_DATE='2031-06-15 12:00:00 +0000' git -C "$second/clone2" -c user.name=test -c user.email=test@example.org \
    commit -q --allow-empty --date='2031-06-15 12:00:00 +0000' -m 'A commit years later'
later=$(git -C "$second/clone2" rev-parse HEAD)
"$work/clone1/scripts/release" "$work/out1" >/dev/null || fail "scripts/release failed"
if [ ${#as_user[@]} -gt 0 ]; then
    mkdir -p "$second/home" "$second/out2"
    chown -R nobody:nogroup "$second/clone2" "$second/home" "$second/out2"
fi
(umask 0002 && "${as_user[@]}" "$second/clone2/scripts/release" "$second/out2") >/dev/null ||
    fail "scripts/release failed${as_user:+ as nobody}"
out=$work/out1
diff <(grep -v " $name\(\.tar\.gz\|\.buildinfo\)$" "$out/SHA256SUMS") \
    <(grep -v " $name\(\.tar\.gz\|\.buildinfo\)$" "$second/out2/SHA256SUMS") ||
    fail "two runs of scripts/release differ${as_user:+, the second as nobody}, a commit years later apart"
diff <(sed "s/^Source-Commit: $commit\$/Source-Commit: $later/" "$out/$name.buildinfo") "$second/out2/$name.buildinfo" ||
    fail "the two runs' $name.buildinfo differ in more than the commit"
mkdir "$work/source1" "$work/source2"
tar -C "$work/source1" -xzf "$out/$name.tar.gz"
tar -C "$work/source2" -xzf "$second/out2/$name.tar.gz"
sed -i "s/^$commit\$/$later/" "$work/source1/$name/scripts/source-commit"
diff <(tar -tvzf "$out/$name.tar.gz") <(tar -tvzf "$second/out2/$name.tar.gz") &&
    diff -r "$work/source1" "$work/source2" || fail "the two runs' $name.tar.gz differ in more than the commit"
[ "$second" = "$work" ] || rm -rf "$second"
buildinfo=$(cat "$out/$name.buildinfo")
[[ $buildinfo == *$'\nInstalled-Build-Depends:'* && $buildinfo == *$'\n libc6-dev:'* ]] ||
    fail "$name.buildinfo lists no packages: $buildinfo"
[[ $buildinfo == *$'\nSource-Commit: '"$commit"$'\n'* &&
    $buildinfo == *$'\nBuild-Debian-Version: '"$(cat /etc/debian_version)"$'\n'* ]] ||
    fail "$name.buildinfo names not the commit and Debian's point release: $buildinfo"
(cd "$out" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails"
[ "$(cd "$out" && ls | grep -vx SHA256SUMS)" = "$(awk '{ print $2 }' "$out/SHA256SUMS")" ] ||
    fail "SHA256SUMS does not list exactly the files beside it"
cat "$out/SHA256SUMS"

# The README's commands for the release files, in a copy of them.
cp -r "$out" "$work/readme"
(cd "$work/readme" && "$src/.ci/readme" paste '## Release files' shell) >"$work/readme.out" 2>&1 ||
    fail "the README's commands for the release files fail: $(cat "$work/readme.out")"
grep -qx "graph G" "$work/readme.out" || fail "the README's commands for the release files draw no graph"

# Every link of an archive's README leads inside the archive: to a web
# address, a heading of the README, or a file beside it.  Each archive's
# README has some, so finding none fails.  links_resolve ARCHIVE DIR, DIR
# holding the unpacked README.md.
links_resolve() {
    local readme=$2/README.md links target anchors count=0
    [ -f "$readme" ] || fail "$1 holds no README.md"
    anchors=$(sed -n 's/^#\{1,6\} //p' "$readme" | tr 'A-Z ' 'a-z-' | tr -cd 'a-z0-9\n-')
    links=$(grep -o '\[[^]]*\]([^)]*)' "$readme" | sed 's/.*](\(.*\))$/\1/' || true)
    for target in $links; do
        case $target in
        http://* | https://*) ;;
        \#*) grep -qx -- "${target#\#}" <<<"$anchors" || fail "$1: README.md links to $target, a heading it lacks" ;;
        *) [ -e "$2/$target" ] || fail "$1: README.md links to $target, which the archive lacks" ;;
        esac
        count=$((count + 1))
    done
    ((count > 0)) || fail "$1: README.md has no links, where it should have some: the archive's README lost them"
    echo "release: $1's README.md: every link leads inside it ($count checked)"
}

# A Linux tarball's or the zip's README is docs/archive-readme.md, which
# names each file beside it, as `NAME` or (NAME); its links lead inside the
# archive.  archive_readme ARCHIVE DIR, DIR holding the unpacked files.
archive_readme() {
    local file
    cmp "$src/docs/archive-readme.md" "$2/README.md" || fail "$1: README.md is not docs/archive-readme.md"
    for file in "$2"/*; do
        file=${file##*/}
        [ "$file" = README.md ] || grep -qF -e "\`$file\`" -e "($file)" "$2/README.md" ||
            fail "$1 holds $file, which its README.md does not name"
    done
    links_resolve "$@"
}

native_graphs

# ARCH QEMU for each Linux tarball: this machine's, then the cross targets'.
{
    echo "$(dpkg --print-architecture) $(uname -m)"
    "$src/scripts/cross-targets" | awk '{ print $3, $4 }'
} >"$work/linux"
[ "$(wc -l <"$work/linux")" = "$(ls "$out" | grep -c -- '-linux-')" ] || fail "not one tarball per Linux target"

# The checksum of a program's graph of 1000 edges under qemu-user at
# second number s, the clock pinned by libfaketime: faketime_sum S QEMU
# PROGRAM.
faketime_sum() {
    LD_PRELOAD=$faketime_lib FAKETIME=${seconds[$1]} TZ=UTC timeout "$limit" "${@:2}" 1000 1000 | cksum
}

# Whether libfaketime preloaded into qemu-user pins the guest's clock: it
# cannot where qemu is a static program, nor where it reads the host's clock
# by a system call of its own.  Told by the program's graphs alone, whatever
# they are: two pinned seconds give two graphs, and the first again its own;
# unpinned, runs within one second give one.  faketime_pins QEMU PROGRAM.
faketime_pins() {
    local t a b c
    for t in 1 2 3; do
        a=$(faketime_sum 0 "$@") && b=$(faketime_sum 1 "$@") && c=$(faketime_sum 0 "$@") ||
            fail "$2 failed under $1 ($(ended $?))"
        [ "$a" != "$b" ] || return 1
        [ "$a" != "$c" ] || return 0
    done
    fail "$2: the clock under $1 neither pinned nor steady"
}

# A program's graph under qemu-user at second number s and modulus m, the
# clock pinned by libfaketime: faketime_graph QEMU PROGRAM S M.
faketime_graph() {
    LD_PRELOAD=$faketime_lib FAKETIME=${seconds[$3]} TZ=UTC timeout "$limit" "$1" "$2" "$n" "$4"
}

check_linux() {
    local arch=$1 qemu=qemu-$2 top=$name-linux-$1 dir=$work/linux-$1
    mkdir -p "$dir"
    [ "$(tar tzf "$out/$top.tar.gz" | sort | tr '\n' ' ')" = \
        "$top/ $top/LICENSE $top/README.md $top/randgraph $top/randgraph.1 " ] || fail "$top.tar.gz: wrong contents"
    tar -C "$dir" -xzf "$out/$top.tar.gz"
    archive_readme "$top.tar.gz" "$dir/$top"
    local program=$dir/$top/randgraph kernel
    # The kernel the README's table names for ARCH, as file reads it.
    kernel=$(awk -F '|' -v a=" \`$arch\` " '$2 == a { gsub(/ /, "", $4); print $4 }' "$src/README.md")
    [ -n "$kernel" ] || fail "README.md's table of processors has no row for $arch"
    local says
    says=$(file -b "$program")
    [[ $says == *"for GNU/Linux $kernel.0,"* ]] || fail "$top: the README says Linux $kernel, file says: $says"
    command -v "$qemu" >/dev/null || fail "$qemu is not installed (Debian package qemu-user)"
    if faketime_pins "$qemu" "$program"; then
        check_pinned "$top under $qemu" "$work/want" "$dir/got" faketime_graph "$qemu" "$program"
        echo "release: $top writes the same bytes at ${#seconds[@]} seconds and ${#moduli[@]} moduli"
    else
        same_at_real_clock "$top under $qemu" "$dir" "$qemu" "$program"
        echo "release: $top writes the same bytes at the real clock at ${#moduli[@]} moduli"
        echo "release: left out: $top at the ${#seconds[@]} pinned seconds, since libfaketime does not" \
            "reach into $qemu (the cross test pins the same tree's dynamic builds there)"
    fi
}
pids=()
while read -r arch qemu; do
    check_linux "$arch" "$qemu" >"$work/linux-$arch.log" 2>&1 &
    pids+=($!)
done <"$work/linux"
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
cat "$work"/linux-*.log
((failed == 0)) || fail "a Linux tarball failed; see above"

# This machine's program needs nothing but itself.
mkdir -p "$work/empty"
cp "$work/linux-$(dpkg --print-architecture)/$name-linux-$(dpkg --print-architecture)/randgraph" "$work/empty/"
# (As root, chroot itself; otherwise in a user namespace of the test's own,
# which a process already in a chroot may not make.)
as_root=(unshare -r)
[ "$(id -u)" != 0 ] || as_root=()
same_at_real_clock "the static program in an empty root" "$work" "${as_root[@]}" chroot "$work/empty" /randgraph
echo "release: this machine's static program runs in an empty root"

# faketime cannot pin a static program: two runs a second apart differ.
static=$work/empty/randgraph
for run in a b; do
    [ "$run" = a ] || sleep 1.1
    LD_PRELOAD=$faketime_lib FAKETIME='2026-12-22 12:00:00' TZ=UTC "$static" 1000 1000 >"$work/static-$run" ||
        fail "the static program under faketime failed (status $?)"
done
! cmp -s "$work/static-a" "$work/static-b" || fail "faketime pins the static program, which docs/archive-readme.md says it cannot"
echo "release: faketime does not reach the static program, as docs/archive-readme.md says"

# The .deb, as apt installs it, in a throwaway system of this machine's
# release made for it, so that this machine's own packages stay as they are.
deb=$(ls "$out"/randgraph_"$version"_*.deb)
lintian --fail-on error,warning "$deb" || fail "lintian rejects $(basename "$deb")"
[ "$(id -u)" = 0 ] || fail "installing $(basename "$deb") needs root, to make a throwaway system for it with mmdebstrap"
command -v mmdebstrap >/dev/null || fail "mmdebstrap is not installed (Debian package mmdebstrap)"
throwaway=$(mktemp -d /var/tmp/randgraph-deb.XXXXXX)
trap 'rm -rf --one-file-system "$throwaway"' EXIT
mirrors=()
[ ! -f /etc/apt/sources.list.d/debian.sources ] || mirrors=(/etc/apt/sources.list.d/debian.sources)
# (In a mount namespace of its own: mmdebstrap mounts /proc, /sys and /dev
# in the system while it works, which must never reach this machine's.)
unshare --mount --propagation private -- \
    mmdebstrap --quiet --variant=apt --include=faketime --aptopt='Acquire::Retries "3"' \
    "$(. /etc/os-release && echo "$VERSION_CODENAME")" "$throwaway/root" "${mirrors[@]}" ||
    fail "mmdebstrap cannot make a throwaway system for $(basename "$deb")"
inside=(chroot "$throwaway/root" env DEBIAN_FRONTEND=noninteractive)
cp "$deb" "$throwaway/root/tmp/"
"${inside[@]}" apt-get install -y -qq "/tmp/$(basename "$deb")" >/dev/null || fail "apt-get cannot install $deb"
same_at_real_clock "the installed randgraph" "$work" "${inside[@]}" /usr/bin/randgraph
# faketime pins it, as the README says, in the throwaway's /dev/shm, a new
# empty directory, not the host's: no earlier faketime's leftovers (the
# README's Making a graph again) are in its way there.
shm=$throwaway/root/dev/shm
[ -d "$shm" ] && [ ! "$shm" -ef /dev/shm ] && [ -z "$(ls -A "$shm")" ] ||
    fail "the throwaway system's /dev/shm is not a new one of its own, where faketime would meet leftovers"
"${inside[@]}" TZ=UTC faketime -f "${seconds[0]}" /usr/bin/randgraph "$n" 7 >"$work/installed-pinned" ||
    fail "faketime /usr/bin/randgraph failed in the throwaway system (status $?)"
cmp -s "$work/installed-pinned" "$work/want/0_7" || fail "faketime does not pin the installed randgraph"
"${inside[@]}" apt-get remove -y -qq randgraph >/dev/null || fail "apt-get cannot remove randgraph"
[ ! -e "$throwaway/root/usr/bin/randgraph" ] || fail "removing the package left /usr/bin/randgraph"
rm -rf --one-file-system "$throwaway"
echo "release: $(basename "$deb") installs, runs and is removed, in a throwaway system"

# The zip's program under Wine.
zip=$out/$name-win64.zip
[ "$(unzip -Z1 "$zip" | sort | tr '\n' ' ')" = \
    "$name-win64/LICENSE $name-win64/README.md $name-win64/randgraph.exe " ] || fail "$(basename "$zip"): wrong contents"
unzip -q -d "$work/windows" "$zip"
archive_readme "$(basename "$zip")" "$work/windows/$name-win64"
zipinfo=$(unzip -Zv "$zip")
[[ $zipinfo != *"Unix UID/GID"* ]] || fail "the zip stores the builder's uid and gid"
start_wine "$work/wine"
timeout "$limit" "$loader" "$work/windows/$name-win64/randgraph.exe" >/dev/null 2>&1 ||
    fail "randgraph.exe does not start under Wine ($(ended $?))"
for s in "${!seconds[@]}"; do
    wine_pinned "${seconds[s]}" "$work/windows/$name-win64/randgraph.exe" "$n" 7 >"$work/got-exe" ||
        fail "randgraph.exe failed under Wine at ${seconds[s]} ($(ended $?))"
    sed 's/$/\r/' "$work/want/${s}_7" | cmp - "$work/got-exe" || fail "randgraph.exe differs at ${seconds[s]}"
done
echo "release: $(basename "$zip")'s randgraph.exe writes the same graph under Wine"

# The source, where there is no git: built, and its quick suite passed.
source=$(mktemp -d /tmp/randgraph-source.XXXXXX)
trap 'rm -rf "$source"; timeout 60 "$wineserver" -k 2>/dev/null || true' EXIT
tar -C "$source" -xzf "$out/$name.tar.gz"
links_resolve "$name.tar.gz" "$source/$name"
listing=$(tar tzf "$out/$name.tar.gz")
[[ $listing != *"/.git/"* ]] || fail "the source tarball holds .git"
(
    cd "$source/$name"
    export GIT_CEILING_DIRECTORIES=$source
    ! git rev-parse --git-dir >/dev/null 2>&1 || fail "the unpacked source is inside a git checkout"
    cmake -S . -B build -DRANDGRAPH_TESTS=ON -DCMAKE_CXX_FLAGS=-Werror >/dev/null
    cmake --build build -j "$(scripts/cores)" >/dev/null
    ctest --test-dir build -LE long -j "$(scripts/cores)" --output-on-failure >"$work/source-ctest.log" ||
        fail "the source tarball's quick suite fails: $(tail -n 20 "$work/source-ctest.log")"
) || exit 1
tail -n 1 "$work/source-ctest.log"
echo "release: $name.tar.gz builds and passes its quick suite without git"

# Its own scripts/release packs the tarball's files and nothing else, with
# the README's picture, a build tree and a release folder lying about.
(
    cd "$source/$name"
    export GIT_CEILING_DIRECTORIES=$source
    echo '<svg/>' >graph.svg
    mkdir -p _build-x dist/old
    touch _build-x/CMakeCache.txt dist/old/stray
    scripts/release --source "$work/again" >/dev/null
) || fail "the source tarball's scripts/release --source fails"
cmp "$out/$name.tar.gz" "$work/again/$name.tar.gz" ||
    fail "the source tarball's scripts/release makes another source tarball: $(diff <(tar tzf "$out/$name.tar.gz") <(tar tzf "$work/again/$name.tar.gz"))"
echo "release: the source tarball's scripts/release makes the same source tarball, stray files and all"
