// The extension under the Python package velor: numpy arrays in, plain
// dictionaries out; the package (velor/__init__.py) makes them objects.

#include <pybind11/complex.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "velor/velor.h"

namespace py = pybind11;

namespace {

using Frequencies = py::array_t<double, py::array::c_style | py::array::forcecast>;
using Values = py::array_t<std::complex<float>, py::array::c_style | py::array::forcecast>;

velor::Measurement MeasurementOf(const Frequencies& f, const Values& values, bool impedance,
                                 double rc, const std::string& unit, const std::string& file) {
  if (f.ndim() != 1 || values.ndim() != 1) {
    throw py::value_error("frequencies and values must be one-dimensional arrays");
  }
  velor::Measurement m;
  m.frequencies.assign(f.data(), f.data() + f.size());
  m.values.assign(values.data(), values.data() + values.size());
  m.kind = impedance ? velor::ValueKind::kImpedance : velor::ValueKind::kReflection;
  m.reference_impedance = rc;
  m.frequency_unit = unit;
  m.file = file;
  return m;
}

py::object Result(float value, bool fitted) {
  if (!fitted) return py::none();
  return py::float_(static_cast<double>(value));
}

py::dict PortDict(const velor::PortRecord& r) {
  const bool fitted = r.fit_failure.empty();
  py::dict d;
  d["record"] = "port";
  d["port"] = r.port;
  d["file"] = r.file;
  d["points"] = r.points;
  d["frequency_unit"] = r.frequency_unit;
  d["FL"] = Result(r.FL, fitted);
  d["QL"] = Result(r.QL, fitted);
  d["DQL"] = Result(r.DQL, fitted);
  d["Q0"] = Result(r.Q0, fitted);
  d["DQ0"] = Result(r.DQ0, fitted);
  d["K"] = Result(r.K, fitted);
  d["DK"] = Result(r.DK, fitted);
  d["KS"] = Result(r.KS, fitted);
  d["coupling"] = fitted ? py::object(py::str(r.lossy ? "lossy" : "lossless")) : py::none();
  d["detuned_magnitude"] = Result(r.detuned_magnitude, fitted);
  d["warnings"] = r.warnings;
  d["fit_failure"] = fitted ? py::object(py::none()) : py::object(py::str(r.fit_failure));
  // The readings beyond the classic fit, only when one was asked for.
  if (!r.reading.empty()) {
    d["reading"] = r.reading;
    auto optional = [&d](const char* key, const auto& value) {
      if (value) d[key] = *value;
    };
    optional("band_width", r.band_width);
    optional("band_points", r.band_points);
    optional("line_loss_db", r.line_loss_db);
    optional("line_phase_slope", r.line_phase_slope);
    optional("sigma_FL", r.sigma_FL);
    optional("sigma_QL", r.sigma_QL);
    optional("sigma_Q0", r.sigma_Q0);
    optional("sigma_K", r.sigma_K);
  }
  return d;
}

py::dict AveragesDict(const velor::AveragesRecord& a) {
  py::dict d;
  d["record"] = "averages";
  d["file"] = a.file;
  d["QL"] = static_cast<double>(a.QL);
  d["DQL"] = static_cast<double>(a.DQL);
  d["Q0"] = static_cast<double>(a.Q0);
  d["DQ0"] = static_cast<double>(a.DQ0);
  d["K1"] = static_cast<double>(a.K1);
  d["DK1"] = static_cast<double>(a.DK1);
  d["K2"] = static_cast<double>(a.K2);
  d["DK2"] = static_cast<double>(a.DK2);
  d["warnings"] = a.warnings;
  return d;
}

// ports: a list of one or two (frequencies, values, file) triples.
py::tuple Analyse(const py::list& ports, bool impedance, double rc, const std::string& unit,
                  const velor::FitOptions& options) {
  std::vector<velor::Measurement> measurements;
  for (const py::handle port : ports) {
    const auto triple = port.cast<py::tuple>();
    measurements.push_back(MeasurementOf(triple[0].cast<Frequencies>(), triple[1].cast<Values>(),
                                         impedance, rc, unit, triple[2].cast<std::string>()));
  }
  velor::ResonatorResults results;
  {
    py::gil_scoped_release unlocked;
    results = velor::AnalyseResonator(measurements, options);
  }
  py::list port_dicts;
  for (const velor::PortRecord& r : results.ports) port_dicts.append(PortDict(r));
  py::object averages = py::none();
  if (results.averages) averages = AveragesDict(*results.averages);
  return py::make_tuple(port_dicts, averages);
}

py::dict Read(const std::string& path, int input_type, double rc) {
  velor::MeasurementFile file;
  {
    py::gil_scoped_release unlocked;
    file = velor::ReadMeasurementFile(path, static_cast<velor::InputType>(input_type), rc);
  }
  py::dict d;
  d["error"] = py::none();
  if (file.error) {
    py::dict error;
    error["path"] = file.error->path;
    error["line"] = file.error->line;
    error["reason"] = file.error->reason;
    error["message"] = file.error->message;
    d["error"] = error;
  }
  d["messages"] = file.messages;
  py::list ports;
  for (const velor::Measurement& m : file.ports) {
    Frequencies f(static_cast<py::ssize_t>(m.frequencies.size()));
    std::copy(m.frequencies.begin(), m.frequencies.end(), f.mutable_data());
    Values v(static_cast<py::ssize_t>(m.values.size()));
    std::copy(m.values.begin(), m.values.end(), v.mutable_data());
    py::dict port;
    port["f"] = f;
    port["values"] = v;
    port["frequency_unit"] = m.frequency_unit;
    port["file"] = m.file;
    ports.append(port);
  }
  d["ports"] = ports;
  return d;
}

}  // namespace

PYBIND11_MODULE(_velor, m) {
  m.doc() = "velor's analysis, for the velor package";
  py::class_<velor::FitOptions>(m, "FitOptions")
      .def(py::init<>())
      .def_readwrite("fit_band", &velor::FitOptions::fit_band)
      .def_readwrite("line_loss", &velor::FitOptions::line_loss)
      .def_readwrite("line_length", &velor::FitOptions::line_length)
      .def_readwrite("refine", &velor::FitOptions::refine)
      .def_readwrite("statistical_uncertainty", &velor::FitOptions::statistical_uncertainty);
  m.def("analyse", &Analyse, py::arg("ports"), py::arg("impedance"), py::arg("rc"), py::arg("unit"),
        py::arg("options"));
  m.def("read", &Read, py::arg("path"), py::arg("input_type"), py::arg("rc"));
  m.attr("MAX_POINTS") = velor::MaxPoints();
}
