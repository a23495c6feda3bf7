#!/usr/bin/env bash
# Installs everything from the build tree with --prefix into a scratch
# folder and checks that nothing went outside it; then builds the example
# program against the installed package with find_package(velor) and imports
# the installed module from the prefix's site folder.
# Arguments: build folder, source folder, python interpreter, the module's
# folder under the prefix.
set -euo pipefail
build=$1 source=$2 python=$3 site_dir=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
outside=$(grep -v "^$prefix/" "$build/install_manifest.txt" || true)
if [[ -n $outside ]]; then
  echo "installed outside the prefix $prefix:" >&2
  echo "$outside" >&2
  exit 1
fi
[[ -f "$prefix/$site_dir/velor/__init__.py" ]]

cmake -S "$source/examples/library" -B "$scratch/example" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$scratch/example" >/dev/null
out=$("$scratch/example/analyse_file" "$source/examples/one_port.s1p")
echo "$out"
[[ $out == "port 1: FL = 9.5 GHZ, QL = 6670.7 +- 11.8,"* ]]

# As README says: the prefix's site folder on PYTHONPATH, from any folder.
(cd "$scratch" && PYTHONPATH="$prefix/$site_dir" "$python" -c \
  "import velor, sys; m = velor.read(sys.argv[1], input_type='s1p'); print(velor.analyse(m.f, m.values))" \
  "$source/examples/one_port.s1p")
