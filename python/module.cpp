// The extension under the Python package velor: numpy arrays in, plain
// dictionaries out, their fields those of the results files; the package
// (velor/__init__.py) makes them objects.

#include <pybind11/complex.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <complex>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "velor/velor.h"

namespace py = pybind11;

namespace {

using Frequencies = py::array_t<double, py::array::c_style | py::array::forcecast>;
using Values = py::array_t<std::complex<float>, py::array::c_style | py::array::forcecast>;
using FullValues = py::array_t<std::complex<double>, py::array::c_style | py::array::forcecast>;

// The value kinds by the package's names.
velor::ValueKind ValueKindNamed(const std::string& name) {
  if (name == "s11") return velor::ValueKind::kReflection;
  if (name == "zin") return velor::ValueKind::kImpedance;
  if (name == "s21") return velor::ValueKind::kS21;
  throw py::value_error("no value kind " + name);
}

// A port from arrays the package has checked: the classic fit takes the
// values in single precision, everything beyond it `full` in double.
velor::Measurement MeasurementOf(const Frequencies& f, const FullValues& values,
                                 const FullValues& full, const std::string& kind, double rc,
                                 const std::string& unit, const std::string& file) {
  if (f.ndim() != 1 || values.ndim() != 1 || full.ndim() != 1) {
    throw py::value_error("frequencies and values must be one-dimensional arrays");
  }
  velor::Measurement m;
  m.frequencies.assign(f.data(), f.data() + f.size());
  m.values.reserve(static_cast<std::size_t>(values.size()));
  for (const std::complex<double>& v : std::span(values.data(), values.size())) {
    m.values.emplace_back(static_cast<float>(v.real()), static_cast<float>(v.imag()));
  }
  m.full_values.assign(full.data(), full.data() + full.size());
  m.kind = ValueKindNamed(kind);
  m.reference_impedance = rc;
  m.frequency_unit = unit;
  m.file = file;
  return m;
}

struct PythonValue {
  py::object operator()(velor::results::NoValue) const { return py::none(); }
  py::object operator()(velor::results::Number n) const { return py::float_(n.value); }
  py::object operator()(const auto& value) const { return py::cast(value); }
};

// A record's fields, named as in a results file.
template <typename Record>
py::dict RecordDict(const Record& record) {
  py::dict d;
  for (const velor::results::Field& field : velor::results::FieldsOf(record)) {
    d[py::str(std::string(field.name))] = std::visit(PythonValue{}, field.value);
  }
  return d;
}

// The attributes of Python's results objects for a kind of record, "port",
// "averages" or "s21", in the order of a results file: those every record
// has, and those that only a reading beyond the classic fit gives (for
// "s21", the 1-sigma values).
py::tuple AttributeNames(const std::string& kind) {
  if (kind != "port" && kind != "averages" && kind != "s21") {
    throw py::value_error("no record kind " + kind);
  }
  py::list always;
  py::list given;
  for (const velor::results::RecordField& field : velor::results::RecordFields()) {
    const bool has = kind == "port"       ? field.port.value != nullptr
                     : kind == "averages" ? field.averages.value != nullptr
                                          : field.s21.value != nullptr;
    const bool places = kind == "port"       ? field.port.places
                        : kind == "averages" ? field.averages.places
                                             : field.s21.places;
    if (!has || places) continue;
    const bool is_given = field.presence == velor::results::Presence::kGiven;
    (is_given ? given : always).append(std::string(field.name));
  }
  return py::make_tuple(py::tuple(always), py::tuple(given));
}

// ports: a list of (frequencies, values, full values, value kind), as
// velor::AnalyseResonator takes them for the resonance ("reflection",
// "transmission" or "notch"); the records as dictionaries.
py::tuple Analyse(const py::list& ports, const std::string& resonance, double rc,
                  const std::string& unit, const std::string& file,
                  const velor::FitOptions& options) {
  const std::optional<velor::ResonanceKind> kind = velor::ResonanceKindNamed(resonance);
  if (!kind) throw py::value_error("no resonance " + resonance);
  std::vector<velor::Measurement> measurements;
  for (const py::handle port : ports) {
    const auto four = port.cast<py::tuple>();
    measurements.push_back(MeasurementOf(four[0].cast<Frequencies>(), four[1].cast<FullValues>(),
                                         four[2].cast<FullValues>(), four[3].cast<std::string>(),
                                         rc, unit, file));
  }
  velor::ResonatorResults results;
  {
    py::gil_scoped_release unlocked;
    results = velor::AnalyseResonator(measurements, options, *kind);
  }
  py::list port_dicts;
  for (const velor::PortRecord& r : results.ports) port_dicts.append(RecordDict(r));
  py::object averages = py::none();
  if (results.averages) averages = RecordDict(*results.averages);
  py::object s21 = py::none();
  if (results.s21) s21 = RecordDict(*results.s21);
  return py::make_tuple(port_dicts, averages, s21);
}

// A text of the reader's (a file name, a quoted line) as Python text: bytes
// that are not UTF-8 become lone surrogates, as os.fsdecode makes them.
py::str ReaderText(const std::string& text) {
  PyObject* decoded =
      PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
  if (decoded == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(decoded);
}

py::list ReaderTexts(const std::vector<std::string>& texts) {
  py::list list;
  for (const std::string& text : texts) list.append(ReaderText(text));
  return list;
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
    error["path"] = ReaderText(file.error->path);
    error["line"] = file.error->line;
    error["reason"] = ReaderText(file.error->reason);
    error["message"] = ReaderText(file.error->message);
    d["error"] = error;
  }
  d["messages"] = ReaderTexts(file.messages);
  py::list ports;
  for (const velor::Measurement& m : file.ports) {
    Frequencies f(static_cast<py::ssize_t>(m.frequencies.size()));
    std::copy(m.frequencies.begin(), m.frequencies.end(), f.mutable_data());
    Values v(static_cast<py::ssize_t>(m.values.size()));
    std::copy(m.values.begin(), m.values.end(), v.mutable_data());
    // The values in double precision; the single ones widened when the
    // reader kept none.
    FullValues full(static_cast<py::ssize_t>(m.values.size()));
    if (m.full_values.size() == m.values.size()) {
      std::copy(m.full_values.begin(), m.full_values.end(), full.mutable_data());
    } else {
      std::copy(m.values.begin(), m.values.end(), full.mutable_data());
    }
    py::dict port;
    port["f"] = f;
    port["values"] = v;
    port["full_values"] = full;
    port["frequency_unit"] = ReaderText(m.frequency_unit);
    port["file"] = ReaderText(m.file);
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
      .def_readwrite("statistical_uncertainty", &velor::FitOptions::statistical_uncertainty)
      .def_readwrite("verdict", &velor::FitOptions::verdict)
      .def_readwrite("verdict_in_records", &velor::FitOptions::verdict_in_records)
      .def_readwrite("background", &velor::FitOptions::background)
      .def_readwrite("delay", &velor::FitOptions::delay);
  m.def("analyse", &Analyse, py::arg("ports"), py::arg("resonance"), py::arg("rc"), py::arg("unit"),
        py::arg("file"), py::arg("options"));
  m.def("read", &Read, py::arg("path"), py::arg("input_type"), py::arg("rc"));
  m.def("attribute_names", &AttributeNames, py::arg("kind"));
  m.attr("MAX_POINTS") = velor::MaxPoints();
}
