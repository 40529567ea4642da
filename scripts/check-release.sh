#!/usr/bin/env bash
# Checks the release zip of the Windows build: its name and checksum file, that it holds exactly
# Quorlin.exe, the help page and the two read-me files, that the program carries the version of
# project(VERSION) and runs on 64-bit Windows 7 and later, and that the Scoop and winget
# manifests beside it name the same version and the zip's SHA-256.
# Usage: scripts/check-release.sh [--build]   (--build makes the zip first with the release
# target; BUILD_DIR defaults to <repo>/build, the zip is in $BUILD_DIR/win)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
WIN="$BUILD_DIR/win"
[ -d "$WIN" ] && WIN="$(cd "$WIN" && pwd)"  # the checks change folders

if [ "${1:-}" = "--build" ]; then
  cmake --build "$WIN" --target release
elif [ -n "${1:-}" ]; then
  echo "usage: $0 [--build]" >&2
  exit 64
fi

version="$(sed -n 's/^project(Quorlin VERSION \([0-9][0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")"
[ -n "$version" ] || { echo "check-release: no project(Quorlin VERSION ...) in CMakeLists.txt" >&2; exit 1; }
name="Quorlin-$version-win64"
zip="$WIN/$name.zip"
failures=0
fail() { echo "check-release: FAIL: $*" >&2; failures=$((failures + 1)); }
ok() { echo "check-release: ok: $*"; }

[ -f "$zip" ] || { echo "check-release: $zip is missing (make it with --build)" >&2; exit 1; }
[ -f "$zip.sha256" ] || { echo "check-release: $zip.sha256 is missing" >&2; exit 1; }

# The checksum file: one line "<64 hex digits>  <zip name>", and the digits are the zip's.
if grep -qxE "[0-9a-f]{64}  $name\.zip" "$zip.sha256" && [ "$(wc -l <"$zip.sha256")" = 1 ] &&
   (cd "$WIN" && sha256sum --quiet -c "$name.zip.sha256"); then
  ok "$name.zip.sha256 matches the zip"
else
  fail "$name.zip.sha256 does not hold the zip's SHA-256 ($(cat "$zip.sha256"))"
fi

expected="$name/Quorlin.exe
$name/Quorlin.html
$name/README-en.txt
$name/README-ja.txt"
listing="$(cmake -E tar tf "$zip" | tr -d '\r' | sort)"
if [ "$listing" = "$expected" ]; then
  ok "the zip holds exactly: $(echo "$listing" | tr '\n' ' ')"
else
  fail "the zip holds: $(echo "$listing" | tr '\n' ' ')"
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && cmake -E tar xf "$zip") || fail "cannot unpack the zip"
dir="$tmp/$name"

# The built program, not the staged copy in release/ (matched below $WIN only, so that a build
# folder whose own path holds "release" is no exception).
exe="$(cd "$WIN" && find . -maxdepth 3 -name Quorlin.exe -not -path './release/*' | head -n 1)"
[ -n "$exe" ] && exe="$WIN/${exe#./}"
if [ -n "$exe" ] && cmp -s "$exe" "$dir/Quorlin.exe"; then ok "Quorlin.exe is the one built"; else fail "Quorlin.exe differs from the build's ($exe)"; fi
if cmp -s "$ROOT/resources/Quorlin.html" "$dir/Quorlin.html"; then ok "Quorlin.html is the help page"; else fail "Quorlin.html differs from resources/Quorlin.html"; fi

# The program: PE32+ for x86-64, a GUI program whose header lets 64-bit Windows 7 (6.1) start
# it, with the version in its version block and manifest.
if python3 - "$dir/Quorlin.exe" "$version" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
major, minor, patch = (int(x) for x in sys.argv[2].split("."))
problems = []
pe = struct.unpack_from("<I", data, 0x3C)[0]
if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0":
    sys.exit("not a PE file")
machine = struct.unpack_from("<H", data, pe + 4)[0]
opt = pe + 24
magic = struct.unpack_from("<H", data, opt)[0]
if machine != 0x8664 or magic != 0x20B:
    problems.append("not an x86-64 PE32+ program (machine %#x, magic %#x)" % (machine, magic))
os_ver = struct.unpack_from("<HH", data, opt + 40)
sub_ver = struct.unpack_from("<HH", data, opt + 48)
subsystem = struct.unpack_from("<H", data, opt + 68)[0]
if subsystem != 2:
    problems.append("subsystem %d, not a GUI program" % subsystem)
for what, v in (("operating system", os_ver), ("subsystem", sub_ver)):
    if v > (6, 1):
        problems.append("%s version %d.%d in the header: Windows 7 refuses it" % (what, v[0], v[1]))
# VS_FIXEDFILEINFO: signature, struct version, then file version MS and LS.
sig = data.find(struct.pack("<I", 0xFEEF04BD))
if sig < 0:
    problems.append("no version block")
else:
    ms, ls = struct.unpack_from("<II", data, sig + 8)
    if (ms, ls) != ((major << 16) | minor, patch << 16):
        problems.append("version block says %d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF))
# The strings of the version block: the key in UTF-16, its NUL, padding to 4 bytes, the value.
text = sys.argv[2].encode("utf-16-le") + b"\0\0"
for key in ("FileVersion", "ProductVersion"):
    at = data.find(key.encode("utf-16-le") + b"\0\0")
    if at < 0:
        problems.append("no %s string" % key)
        continue
    value = at + 2 * len(key) + 2
    while data[value:value + 2] == b"\0\0":
        value += 2
    if data[value:value + len(text)] != text:
        problems.append("%s is not %s" % (key, sys.argv[2]))
if ('name="Quorlin" version="%d.%d.%d.0"' % (major, minor, patch)).encode() not in data:
    problems.append("the manifest does not carry the version")
if problems:
    sys.exit("; ".join(problems))
PY
then
  ok "Quorlin.exe: x86-64 GUI program for Windows 7 and later, version $version"
else
  fail "Quorlin.exe (see above)"
fi

# The read-me files: UTF-8 with a byte-order mark and CR LF line ends (Notepad on Windows 7
# reads them), the version filled in, and what a user needs to know.
for lang in en ja; do
  f="$dir/README-$lang.txt"
  [ -f "$f" ] || { fail "README-$lang.txt is missing"; continue; }
  problems=()
  [ "$(head -c 3 "$f" | od -An -tx1 | tr -d ' \n')" = efbbbf ] || problems+=("no byte-order mark")
  iconv -f UTF-8 -t UTF-8 "$f" >/dev/null 2>&1 || problems+=("not UTF-8")
  [ "$(tr -cd '\n' <"$f" | wc -c)" = "$(grep -c $'\r$' "$f")" ] || problems+=("a line without CR LF")
  grep -qE '@[A-Z_]+@' "$f" && problems+=("$(grep -oE '@[A-Z_]+@' "$f" | head -n 1) left in the text")
  for must in "$version" "$name.zip.sha256" '%APPDATA%\Quorlin' 'Quorlin.ini' 'Windows 7' '★' \
              '送信先' 'Quorlin.html' 'scoop install' 'winget install --manifest' \
              'Microsoft\WinGet\Packages'; do
    grep -qF -- "$must" "$f" || problems+=("does not mention $must")
  done
  if [ ${#problems[@]} -eq 0 ]; then ok "README-$lang.txt"; else fail "README-$lang.txt: ${problems[*]}"; fi
done

# The package managers' manifests beside the zip: the same version, the zip's address pattern
# and its SHA-256 in Scoop's Quorlin.json and in the winget set (version, installer, locales).
hash="$(sha256sum "$zip" | cut -d' ' -f1)"
if python3 - "$WIN" "$version" "$name" "$hash" <<'PY'
import glob, json, os, re, sys
out, version, name, hash_ = sys.argv[1:]
problems = []
try:
    scoop = json.load(open(os.path.join(out, "Quorlin.json"), encoding="utf-8"))
except (OSError, ValueError) as e:
    sys.exit("Quorlin.json: %s" % e)
url = scoop.get("url", "")
for key, want in (("version", version), ("hash", hash_), ("extract_dir", name),
                  ("bin", "Quorlin.exe"), ("persist", "Quorlin.ini")):
    if scoop.get(key) != want:
        problems.append("Quorlin.json: %s is %r, not %r" % (key, scoop.get(key), want))
if not re.fullmatch(r"https://[^\s\"]+/v%s/%s\.zip" % (re.escape(version), re.escape(name)), url):
    problems.append("Quorlin.json: url %r is not https://.../v%s/%s.zip" % (url, version, name))
if "Quorlin.ini" not in scoop.get("pre_install", ""):
    problems.append("Quorlin.json: pre_install does not create Quorlin.ini (persist would make a folder)")
for key in ("checkver", "autoupdate"):
    if key in scoop:
        problems.append("Quorlin.json: %s is the publisher's to add" % key)

folder = os.path.join(out, "Quorlin-%s-winget" % version)
files = sorted(glob.glob(os.path.join(folder, "*.yaml")))
def fields(path):
    got = {}
    for line in open(path, encoding="utf-8"):
        m = re.match(r"^(?:- )?\s*([A-Za-z0-9]+): (.*)$", line.rstrip("\n"))
        if m and not line.startswith("#"):
            got.setdefault(m.group(1), m.group(2).strip())
    return got
sets = {os.path.basename(f): fields(f) for f in files}
kinds = {v.get("ManifestType"): k for k, v in sets.items()}
for kind in ("version", "installer", "defaultLocale", "locale"):
    if kind not in kinds:
        problems.append("winget: no %s manifest in %s" % (kind, folder))
ids = {v.get("PackageIdentifier") for v in sets.values()}
if len(ids) != 1 or None in ids:
    problems.append("winget: the files name different package identifiers: %s" % sorted(map(str, ids)))
else:
    pid = ids.pop()
    expected = {pid + ".yaml", pid + ".installer.yaml"}
    if not expected <= set(sets):
        problems.append("winget: the files are %s, not named after %s" % (sorted(sets), pid))
for f, v in sets.items():
    if v.get("PackageVersion") != version:
        problems.append("winget %s: PackageVersion is %r" % (f, v.get("PackageVersion")))
    if not v.get("ManifestVersion"):
        problems.append("winget %s: no ManifestVersion" % f)
inst = sets.get(kinds.get("installer"), {})
for key, want in (("InstallerType", "zip"), ("NestedInstallerType", "portable"),
                  ("RelativeFilePath", name + "\\Quorlin.exe"), ("PortableCommandAlias", "quorlin"),
                  ("InstallerSha256", hash_.upper()), ("InstallerUrl", url), ("Architecture", "x64")):
    if inst.get(key) != want:
        problems.append("winget installer: %s is %r, not %r" % (key, inst.get(key), want))
for kind in ("defaultLocale", "locale"):
    loc = sets.get(kinds.get(kind), {})
    for key in ("PackageLocale", "Publisher", "PackageName", "License", "ShortDescription"):
        if not loc.get(key):
            problems.append("winget %s: no %s" % (kind, key))
if problems:
    sys.exit("\n".join(problems))
PY
then
  ok "Quorlin.json and Quorlin-$version-winget/ carry version $version and the zip's SHA-256"
else
  fail "the Scoop or winget manifest (see above)"
fi

if [ $failures -gt 0 ]; then
  echo "check-release: $failures check(s) failed for $zip" >&2
  exit 1
fi
echo "check-release: $zip is good"
