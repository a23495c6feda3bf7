"""velor: the Q factor of microwave resonators: reflection, transmission and notch.

    >>> import velor
    >>> m = velor.read("examples/one_port.s1p", input_type="s1p")
    >>> r = velor.analyse(m.f, m.values)
    >>> r.QL, r.DQL, r.Q0, r.K
    >>> n = velor.analyse(f, s21, resonance="notch")
    >>> n.QL, n.Qi, n.Qc, n.sigma_Qi

The numbers are those of the velor command, to the last bit. A field with no
value (a result of a fit that failed, a reading not asked for, a field the
resonator's kind has not) is None, as it is null in a JSON results file.
"""

import os as _os

import math as _math

import numpy as _np

from . import _arguments as _check
from . import _velor

__all__ = ["read", "analyse", "analyse_network", "Measurement", "Results", "PortResults",
           "Averages", "S21Results", "ReadError", "MAX_POINTS"]

MAX_POINTS = _velor.MAX_POINTS

_INPUT_TYPES = {"s11": 1, "zin": 2, "lotus": 3, "s1p": 4, "s2p": 5}
_IMPEDANCE_TYPES = {"zin", "lotus"}


class ReadError(ValueError):
    """A measurement file that could not be read. The message is the reader's,
    whole ("<path> line <n>: <reason>"); `path`, `line` (from 1; 0 when the
    file as a whole) and `reason` are its parts, `messages` what the reader
    echoed before it."""

    def __init__(self, message, path, messages, line=0, reason=None):
        super().__init__(message)
        self.path = path
        self.messages = messages
        self.line = line
        self.reason = message if reason is None else reason

    def __reduce__(self):
        # Whole across pickling, so a worker process can hand it back.
        return (ReadError, (str(self), self.path, self.messages, self.line, self.reason))


def _path_bytes(path):
    """A path given as str, bytes or os.PathLike, as the bytes of its name
    (str decoded as os.fsdecode does, so undecodable bytes come back)."""
    if not isinstance(path, (str, bytes, _os.PathLike)):
        raise TypeError(f"path must be a str, bytes or os.PathLike, not {type(path).__name__}")
    return _os.fsencode(_os.fspath(path))


class _Record:
    """A record's fields as attributes, named and ordered as in a results file;
    those of `_optional_fields` are present only when the analysis gave them.
    A field the record has no value for is None."""

    _fields = ()
    _optional_fields = ()

    def __init__(self, values):
        self._values = values
        for name in self._fields + self._optional_fields:
            setattr(self, name, values.get(name))

    def to_dict(self):
        """The record's fields as a dict, named and ordered as in a results file."""
        return {name: self._values[name] for name in self._fields + self._optional_fields
                if name in self._values}

    def __repr__(self):
        shown = ", ".join(f"{n}={getattr(self, n)!r}" for n in self._repr_fields
                          if getattr(self, n) is not None)
        return f"{type(self).__name__}({shown})"


class PortResults(_Record):
    """One analysed port: FL, QL +- DQL, Q0 +- DQ0, K +- DK, KS, the coupling
    class, the detuned point's magnitude, the warnings and, for a port that
    could not be fitted, fit_failure (the results are then None). With a
    reading beyond the classic fit: the reading used, the fit band, the
    line's loss (dB) and phase slope (degrees per frequency unit) and the
    1-sigma uncertainties, each None when not asked for."""

    _fields, _optional_fields = _velor.attribute_names("port")

    def __init__(self, values):
        # The classic fit's FL is single precision: 9.5e9 Hz is 9500000256 there.
        # A program gets the double of the digits that single value stands for,
        # as the report prints them (9.5e9); a reading's FL is double already.
        FL = values.get("FL")
        if FL is not None and values.get("reading") is None and _np.isfinite(FL):
            values = dict(values, FL=float(str(_np.float32(FL))))
        super().__init__(values)

    # What the repr shows, in its own order.
    _repr_fields = ("port", "QL", "DQL", "Q0", "DQ0", "K", "DK", "FL", "reading", "sigma_QL",
                    "sigma_Q0", "sigma_K", "sigma_FL", "fit_failure")


class Averages(_Record):
    """The weighted averages of a two-port resonator and its combined couplings."""

    _fields, _optional_fields = _velor.attribute_names("averages")
    _repr_fields = _fields[:-1]


class S21Results(_Record):
    """A transmission or notch fit, its fields named as in a results file:
    resonance, FL, QL, Qi, Qc (= 1/Re(1/Qc^)), Qc_abs and phi (notch), K1, K2
    and couplings (transmission: "S11 and S22" when read from the ports'
    reflections, "equal" when taken as equal), the environment's amplitude,
    phase and delay, the residual, and sigma_<name> for each value;
    fit_failure says why a sweep could not be fitted (None when it was), and
    its values are then None. A field the kind has not (a notch's K1) is None
    and left out of to_dict()."""

    _fields, _optional_fields = _velor.attribute_names("s21")
    _repr_fields = ("resonance", "FL", "QL", "Qi", "Qc", "phi", "K1", "K2", "couplings",
                    "fit_failure")


class Results:
    """The results of one resonator.

    For a reflection resonator, `ports` holds one PortResults per port and
    `averages` the two-port averages (None for one port, or when a port could
    not be fitted); `s21` is None. For a transmission or notch resonator,
    `s21` holds its S21Results, `ports` is empty and `averages` None. The
    resonator's own fields are attributes too: the S21 fit's (r.QL, r.Qi,
    ...), the port's for one port (r.QL, r.K, ...) and the averages' for two
    (r.QL, r.Q0, r.K1, r.K2, ...).
    """

    def __init__(self, ports, averages, s21=None):
        self.ports = ports
        self.averages = averages
        self.s21 = s21

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        source = self._source()
        if source is not None and (name in source._fields or name in source._optional_fields):
            return getattr(source, name)
        raise AttributeError(f"{self._what()} have no field {name!r}")

    def _source(self):
        if self.s21 is not None:
            return self.s21
        return self.ports[0] if len(self.ports) == 1 else self.averages

    def _what(self):
        if self.s21 is not None:
            return f"Results of a {self.s21.resonance} resonator"
        return f"Results of {len(self.ports)} port(s)"

    def to_dict(self):
        """{"ports": [...], "averages": {...} or None, "s21": {...} or None},
        fields named as in a results file."""
        return {"ports": [p.to_dict() for p in self.ports],
                "averages": self.averages.to_dict() if self.averages is not None else None,
                "s21": self.s21.to_dict() if self.s21 is not None else None}

    def __repr__(self):
        if self.s21 is not None:
            return f"Results({self.s21!r})"
        if len(self.ports) == 1:
            return f"Results({self.ports[0]!r})"
        return f"Results(ports={self.ports!r}, averages={self.averages!r})"


class Measurement:
    """A measurement file as read: frequencies `f` (float64) in the file's
    unit, `values` (complex64; S11, or Zin in ohms when kind is "zin"), of
    shape (n,) for one port or (n, 2) for the S11 and S22 of a two-port file.
    `full_values` (complex128, the same shape) holds the values as the file's
    digits give them, in double precision: `analyse` hands both on, so the
    classic fit sees what the command sees and the readings beyond it the
    file's every digit."""

    def __init__(self, f, values, kind, rc, frequency_unit, file, messages, two_port,
                 full_values=None):
        self.f = f
        self.values = values
        self.full_values = full_values
        self.kind = kind
        self.rc = rc
        self.frequency_unit = frequency_unit
        self.file = file
        self.messages = messages
        self.two_port = two_port

    def analyse(self, **options):
        """velor.analyse on this measurement (its kind, rc, unit, file and
        ports), with the readings beyond the classic fit on its full values."""
        return analyse(self.f, self.values, self.kind, self.rc, self.two_port,
                       frequency_unit=self.frequency_unit, file=self.file,
                       full_values=self.full_values, **options)

    def __repr__(self):
        return (f"Measurement(file={self.file!r}, points={len(self.f)}, kind={self.kind!r}, "
                f"frequency_unit={self.frequency_unit!r}, two_port={self.two_port})")


def read(path, input_type="s1p", rc=50.0):
    """Reads a measurement file as the velor command does.

    input_type: "s11" (f, Re S11, Im S11), "zin" (f, Re Zin, Im Zin),
    "lotus" (HP ASCII Lotus 123), "s1p" or "s2p" (Touchstone). Raises
    ReadError with the reader's message when the file cannot be read.
    """
    _check.choice("input_type", input_type, tuple(_INPUT_TYPES))
    rc = _check.real("rc", rc, "a number of ohms")
    read_file = _velor.read(_path_bytes(path), _INPUT_TYPES[input_type], rc)
    error = read_file["error"]
    if error is not None:
        raise ReadError(error["message"], error["path"], read_file["messages"], error["line"],
                        error["reason"])
    ports = read_file["ports"]
    two_port = len(ports) == 2

    def columns(key):
        return _np.column_stack([p[key] for p in ports]) if two_port else ports[0][key]

    kind = "zin" if input_type in _IMPEDANCE_TYPES else "s11"
    return Measurement(ports[0]["f"], columns("values"), kind, rc, ports[0]["frequency_unit"],
                       ports[0]["file"], read_file["messages"], two_port, columns("full_values"))


def _options(fit_band, line_loss, line_length, refine, statistical_uncertainty, verdict):
    options = _velor.FitOptions()
    options.fit_band = _check.real("fit_band", fit_band, "a number of loaded bandwidths")
    options.line_loss = _check.flag("line_loss", line_loss)
    options.line_length = _check.flag("line_length", line_length)
    options.refine = _check.flag("refine", refine)
    options.statistical_uncertainty = _check.flag("statistical_uncertainty",
                                                  statistical_uncertainty)
    # A program gets the verdict's warnings in its records unless it asks not
    # to; there is no text window or report here for --verdict's lines.
    options.verdict_in_records = _check.flag("verdict", verdict)
    return options


def _surroundings(options, background, delay):
    """The background and a known delay, onto the options."""
    options.background = _check.flag("background", background)
    if delay is not None:
        options.delay = _check.real("delay", delay, "a delay in the reciprocal of freq's unit")
        if not _math.isfinite(options.delay):
            raise ValueError(f"delay must be a finite number, not {options.delay}")


def _port_arrays(freq, values, two_port, full_values=None):
    """[(f, values, full values), ...] for each port, from 1-D arrays or (n, 2)
    columns, checked for type and shape."""
    freq = _check.frequencies("freq", freq)
    values = _check.values("values", values)
    full = values if full_values is None else _check.values("full_values", full_values)
    if full.shape != values.shape:
        raise ValueError(f"full_values must have the shape of values, {values.shape}, not "
                         f"{full.shape}")
    if not two_port:
        _check.one_dimensional("freq", freq)
        _check.one_dimensional("values", values)
        _check.same_length("freq", freq, "values", values)
        return [(freq, values, full)]
    if values.ndim != 2 or values.shape[1] != 2:
        raise ValueError("two_port=True needs values of shape (n, 2): S11 and S22 (or the "
                         f"two ports' Zin), not {values.shape}")
    if not (freq.ndim == 1 or (freq.ndim == 2 and freq.shape[1] == 2)):
        raise ValueError("two_port=True needs freq of shape (n,) or (n, 2), not "
                         f"{freq.shape}")
    _check.same_length("freq", freq, "values", values)
    f1, f2 = (freq[:, 0], freq[:, 1]) if freq.ndim == 2 else (freq, freq)
    return [(f1, values[:, 0], full[:, 0]), (f2, values[:, 1], full[:, 1])]


_RESONANCES = ("reflection", "transmission", "notch")
# The kinds of values each resonance takes; its first when kind is not given.
_VALUE_KINDS = {"reflection": ("s11", "zin"), "transmission": ("s21",), "notch": ("s21",)}


def _value_kind(kind, resonance):
    kinds = _VALUE_KINDS[resonance]
    if kind is None:
        return kinds[0]
    _check.text("kind", kind)
    if kind not in kinds:
        raise ValueError(f"kind must be {' or '.join(repr(k) for k in kinds)} for "
                         f"resonance={resonance!r}, not {kind!r}")
    return kind


def _reference_impedance(rc, resonance):
    if rc is None:
        return 50.0
    rc = _check.real("rc", rc, "a number of ohms")
    if resonance != "reflection":
        raise ValueError(f"rc is the reference impedance of Zin values; resonance={resonance!r} "
                         "fits S21 and takes none")
    return rc


def _s21_ports(resonance, freq, values, two_port, full_values, s11, s22):
    """[(f, values, full values, kind), ...]: S21, and for a transmission
    resonator S11 and S22 when given."""
    if two_port:
        raise ValueError(f"two_port=True is for a reflection resonator; resonance={resonance!r} "
                         "takes S21 as values (and a transmission resonator S11 and S22 as s11= "
                         "and s22=)")
    [(f, s21, full)] = _port_arrays(freq, values, False, full_values)
    ports = [(f, s21, full, "s21")]
    if s11 is None and s22 is None:
        return ports
    if resonance == "notch":
        raise ValueError("s11 and s22 are a transmission resonator's reflections; a notch "
                         "resonator has no use for them")
    if s11 is None or s22 is None:
        given, missing = ("s11", "s22") if s22 is None else ("s22", "s11")
        raise ValueError(f"{given} needs {missing}: a transmission resonator's couplings are "
                         "read from both reflections")
    for name, reflection in (("s11", s11), ("s22", s22)):
        reflection = _check.one_dimensional(name, _check.values(name, reflection))
        _check.same_length("freq", f, name, reflection)
        ports.append((f, reflection, reflection, "s11"))
    return ports


def analyse(freq, values, kind=None, rc=None, two_port=False, *, resonance="reflection",
            frequency_unit="HZ", file="", fit_band=0.0, line_loss=False, line_length=False,
            refine=False, statistical_uncertainty=False, verdict=True, full_values=None,
            s11=None, s22=None, background=False, delay=None):
    """Analyses one resonator and returns a Results object.

    resonance: "reflection" (the classic fit, the default), "transmission" or
    "notch".
    freq: frequencies, in Hz unless frequency_unit names another unit (a
    label only: the results are in the unit of freq, FL included).
    file: a label carried into the records.

    resonance="reflection": one port, or with two_port=True the two ports of
    one resonator. values: complex S11 (kind="s11", the default) or Zin in
    ohms (kind="zin", turned into S11 with rc, 50 ohms when not given); shape
    (n,), or (n, 2) for two ports (freq then (n,) or (n, 2)). The keyword
    options choose readings beyond the classic fit. The verdict's warnings
    (a model that does not fit, a resonance at the sweep's edge, ...) follow
    the classic fit's in `warnings`; verdict=False leaves them out of a
    classic fit's results (a reading always gives its own). The classic fit takes the values
    in single precision, the readings beyond it in double: those of
    `full_values` when given (the same shape as values, as
    Measurement.full_values), else those of `values` as they are.

    resonance="transmission" or "notch": values are S21 (kind="s21", the
    default), of shape (n,), fitted in double precision (full_values when
    given) with every 1-sigma and the verdict; for a transmission resonator,
    s11= and s22= (the reflections at its two ports over the same sweep,
    both or neither) give the couplings K1 and K2. What these kinds have no
    use for is refused: kind="s11" or "zin", rc, two_port=True, the reading
    options, s11=/s22= for a notch.

    background=True fits the sweep's background with the resonance (a slope
    of |S21| across the sweep; a reflection's line length); delay= holds a
    cable delay known from a calibration, in the reciprocal of freq's unit
    (seconds for Hz), for every kind.

    A field with no value is None: the results of a fit that failed (its
    fit_failure says why), a reading not asked for.
    A wrong type (an array of objects or strings, rc="x", resonance=3) is a
    TypeError, a wrong shape or value (NaN or infinity among the numbers
    too) a ValueError; each names the argument.
    """
    _check.choice("resonance", resonance, _RESONANCES)
    kind = _value_kind(kind, resonance)
    rc = _reference_impedance(rc, resonance)
    two_port = _check.flag("two_port", two_port)
    frequency_unit = _check.text("frequency_unit", frequency_unit)
    file = _check.label("file", file)
    options = _options(fit_band, line_loss, line_length, refine, statistical_uncertainty, verdict)
    _surroundings(options, background, delay)
    if resonance != "reflection" and not options.verdict_in_records:
        raise ValueError(f"verdict=False is for a reflection resonator; resonance={resonance!r} "
                         "gives the verdict of its fit always")
    if resonance == "reflection":
        if s11 is not None or s22 is not None:
            raise ValueError("s11 and s22 are a transmission resonator's reflections; give a "
                             "reflection resonator's S11 and S22 as values with two_port=True")
        ports = [(f, v, full, kind) for f, v, full in
                 _port_arrays(freq, values, two_port, full_values)]
    else:
        ports = _s21_ports(resonance, freq, values, two_port, full_values, s11, s22)
    port_dicts, averages, s21 = _velor.analyse(ports, resonance, rc, frequency_unit, file,
                                               options)
    return Results([PortResults(d) for d in port_dicts],
                   Averages(averages) if averages is not None else None,
                   S21Results(s21) if s21 is not None else None)


def analyse_network(network, two_port=None, resonance="reflection", **options):
    """Analyses anything shaped like a scikit-rf Network: `.f` (frequencies in
    Hz) and `.s` (S-parameters, shape (n, ports, ports)); FL is in Hz.
    resonance="reflection": a one-port network gives S11; a network of two or
    more ports S11 and S22 as the two ports of one resonator (two_port=False
    takes S11 alone). resonance="transmission" or "notch" fits S21 of a
    network of two or more ports (two_port is refused); a transmission
    resonator's couplings come from its S11 and S22. The options are
    velor.analyse's."""
    _check.choice("resonance", resonance, _RESONANCES)
    if two_port is not None:
        two_port = _check.flag("two_port", two_port)
    f = _check.one_dimensional("network.f", _check.frequencies("network.f", network.f))
    s = _check.values("network.s", network.s)
    if s.ndim != 3 or s.shape[0] != f.shape[0] or s.shape[1] != s.shape[2] or s.shape[1] < 1:
        raise ValueError("network.s must have the shape (points, ports, ports) with the points "
                         f"of network.f ({f.shape[0]}), not {s.shape}")
    if resonance != "reflection":
        if two_port is not None:
            raise ValueError(f"two_port is for a reflection resonator; resonance={resonance!r} "
                             "fits S21 of the network")
        if s.shape[1] < 2:
            raise ValueError(f"resonance={resonance!r} needs a network of two ports (S21)")
        if resonance == "transmission":
            options = {"s11": s[:, 0, 0], "s22": s[:, 1, 1], **options}
        return analyse(f, s[:, 1, 0], resonance=resonance, frequency_unit="HZ", **options)
    if two_port is None:
        two_port = s.shape[1] >= 2
    values = _np.column_stack([s[:, 0, 0], s[:, 1, 1]]) if two_port else s[:, 0, 0]
    return analyse(f, values, "s11", two_port=two_port, frequency_unit="HZ", **options)
