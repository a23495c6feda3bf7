#!/usr/bin/env bash
# Installs the Debian package on this machine (CI's, after the tests) and
# runs what it installed: the command, its man page with examples, the
# Python module under Debian's own interpreter, and the C++ example built
# against the installed CMake package; checks that the binaries are
# stripped and the licence is there; then removes the package and checks
# that nothing of the module is left to import.
#   tests/install/package_test.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
source=$(cd "$(dirname "$0")/../.." && pwd)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -o DPkg::Lock::Timeout=600 "$deb"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
[[ $(command -v velor) == /usr/bin/velor ]]
velor --version
[[ -x /usr/bin/velor-gui && -f /usr/share/applications/velor-gui.desktop ]]
[[ -f /usr/share/man/man1/velor.1.gz && -f /usr/share/mime/packages/velor.xml ]]
zcat /usr/share/man/man1/velor.1.gz | grep -q '^\.SH EXAMPLES'
grep -q '^License: Expat' /usr/share/doc/velor/copyright
for binary in /usr/bin/velor /usr/bin/velor-gui /usr/lib/python3/dist-packages/velor/_velor.*.so; do
  if file "$binary" | grep -q 'not stripped'; then
    echo "package_test: $binary is not stripped" >&2
    exit 1
  fi
done
velor --input-type s1p --no-plots /usr/share/velor/examples/one_port.s1p >/dev/null
velor --input-type s1p --report short "$source/examples/one_port.s1p" >/dev/null
grep -q 'QL =' OUT.DAT
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM velor-gui --version
env -u PYTHONPATH -u PYTHONDONTWRITEBYTECODE /usr/bin/python3 -c "
import velor
print('import velor:', velor.__file__)
assert velor.__file__.startswith('/usr/lib/python3/dist-packages/'), 'another velor comes first'
"

cmake -S "$source/examples/library" -B example -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build example >/dev/null
out=$(example/analyse_file "$source/examples/one_port.s1p")
echo "$out"
[[ $out == "port 1: FL = 9.5 GHZ, QL = 6670.7 +- 11.8,"* ]]

# Root's import wrote compiled files beside the module: remove takes them too.
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -o DPkg::Lock::Timeout=600 velor
if [[ -e /usr/lib/python3/dist-packages/velor ]]; then
  echo "package_test: apt-get remove left /usr/lib/python3/dist-packages/velor" >&2
  exit 1
fi
if env -u PYTHONPATH /usr/bin/python3 -c "import velor" 2>/dev/null; then
  echo "package_test: velor is still importable after apt-get remove" >&2
  exit 1
fi
echo "package_test: the installed package works, and goes whole"
