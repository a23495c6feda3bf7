#!/usr/bin/env bash
# Installs the Debian package on this machine (CI's, after the tests) and
# runs what it installed: the command, its man page, the Python module under
# Debian's own interpreter, and the C++ example built against the installed
# CMake package.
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
velor --input-type s1p --report short "$source/examples/one_port.s1p" >/dev/null
grep -q 'QL =' OUT.DAT
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM velor-gui --version
env -u PYTHONPATH /usr/bin/python3 -c "
import velor
print('import velor:', velor.__file__)
assert velor.__file__.startswith('/usr/lib/python3/dist-packages/'), 'another velor comes first'
"

cmake -S "$source/examples/library" -B example -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build example >/dev/null
out=$(example/analyse_file "$source/examples/one_port.s1p")
echo "$out"
[[ $out == "port 1: FL = 9.5 GHZ, QL = 6670.7 +- 11.8,"* ]]
echo "package_test: the installed package works"
