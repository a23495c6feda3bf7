// What a call from Python costs over the same call from C++: one 1601-point
// port analysed by velor::AnalysePort, by the extension's own function, and
// by velor.analyse (numpy arrays in, a results object out). The difference
// between the first and the last is the Python call's overhead.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>
#include <pybind11/numpy.h>

#include <complex>

#include "../api_port.h"
#include "velor/velor.h"

namespace py = pybind11;

namespace {

// The interpreter lives for the whole program; benchmarks share it.
struct Python {
  py::scoped_interpreter interpreter;
  py::object velor;
  py::object extension;
  py::array_t<double> f;
  py::array_t<std::complex<float>> values;

  Python() {
    py::module_::import("sys").attr("path").attr("insert")(0, VELOR_PYTHON_BUILD_DIR);
    velor = py::module_::import("velor");
    extension = py::module_::import("velor._velor");
    const velor::Measurement port = velor::bench::Port1601();
    f = py::array_t<double>(static_cast<py::ssize_t>(port.frequencies.size()),
                            port.frequencies.data());
    values = py::array_t<std::complex<float>>(static_cast<py::ssize_t>(port.values.size()),
                                              port.values.data());
  }
};

Python& Interpreter() {
  static Python python;
  return python;
}

void BM_AnalysePort1601FromCpp(benchmark::State& bench) {
  const velor::Measurement port = velor::bench::Port1601();
  for (auto _ : bench) benchmark::DoNotOptimize(velor::AnalysePort(port).ports[0].result.QL);
}

void BM_AnalysePort1601FromPythonExtension(benchmark::State& bench) {
  Python& python = Interpreter();
  py::list ports;
  ports.append(py::make_tuple(python.f, python.values, python.values, "s11"));
  const py::object options = python.extension.attr("FitOptions")();
  const py::object analyse = python.extension.attr("analyse");
  for (auto _ : bench)
    benchmark::DoNotOptimize(analyse(ports, "reflection", 50.0, "GHZ", "", options));
}

void BM_AnalysePort1601FromPython(benchmark::State& bench) {
  Python& python = Interpreter();
  const py::object analyse = python.velor.attr("analyse");
  for (auto _ : bench) benchmark::DoNotOptimize(analyse(python.f, python.values));
}

BENCHMARK(BM_AnalysePort1601FromCpp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalysePort1601FromPythonExtension)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalysePort1601FromPython)->Unit(benchmark::kMicrosecond);

}  // namespace
