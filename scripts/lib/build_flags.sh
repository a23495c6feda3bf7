# Sourced by scripts/demo, scripts/test and scripts/package: one set of
# configure flags per build folder, so a folder one script built is reused
# by the next rather than compiled again with other flags.
#
#   velor_configure FOLDER BUILD_TYPE [more cmake arguments...]
#
# Every build is made with warnings as errors (the project's compilers warn
# about nothing) and through ccache when it is there, so a second build of
# the same sources (another folder, a fresh clone) takes the first's objects.

velor_configure() {
  local folder=$1 build_type=$2
  shift 2
  local flags=(-G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DVELOR_WERROR=ON)
  if command -v ccache >/dev/null; then
    flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Objects of another clone or folder of the project count as the same.
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
  fi
  echo "== Configuring $folder ($build_type)"
  cmake -S . -B "$folder" "${flags[@]}" "$@"
}

# The optimised build without debug information (build-release/) that
# scripts/demo and scripts/package share: what the package ships and no
# tests or benchmarks. More cmake arguments follow the shared ones.
velor_configure_release() {
  velor_configure build-release Release -DVELOR_PYTHON_INSTALL_DIR=lib/python3/dist-packages \
    -DVELOR_TESTS=OFF -DVELOR_BENCH=OFF "$@"
}
