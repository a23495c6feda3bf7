"""The checks on the arguments of velor's functions: a wrong type is a
TypeError, a wrong shape or value a ValueError, each naming the argument and
what it may be. Ranges of numbers are checked once, by the library."""

import numbers as _numbers
import os as _os

import numpy as _np


def _type_name(value):
    return type(value).__name__


def text(name, value):
    """A str argument."""
    if not isinstance(value, str):
        raise TypeError(f"{name} must be a str, not {_type_name(value)}")
    return value


def choice(name, value, allowed):
    """A str argument that is one of `allowed`."""
    text(name, value)
    if value not in allowed:
        raise ValueError(f"{name} must be one of {', '.join(repr(a) for a in allowed)}, "
                         f"not {value!r}")
    return value


def real(name, value, what):
    """A real number (int or float, numpy's too; not bool), as a float."""
    if isinstance(value, (bool, _np.bool_)) or not isinstance(value, _numbers.Real):
        raise TypeError(f"{name} must be {what}, not {_type_name(value)}")
    return float(value)


def flag(name, value):
    """True or False (numpy's too)."""
    if not isinstance(value, (bool, _np.bool_)):
        raise TypeError(f"{name} must be True or False, not {_type_name(value)}")
    return bool(value)


def label(name, value):
    """A file name given as a label: str, bytes or os.PathLike, as text."""
    if not isinstance(value, (str, bytes, _os.PathLike)):
        raise TypeError(f"{name} must be a str, bytes or os.PathLike, not {_type_name(value)}")
    return _os.fsdecode(value)


def _array(name, value):
    try:
        array = _np.asarray(value)
    except ValueError as e:  # ragged nested lists
        raise ValueError(f"{name} must be an array of numbers: {e}") from None
    if array.dtype == object:
        raise TypeError(f"{name} must be an array of numbers, not an array of Python objects "
                        "(dtype object)")
    return array


def frequencies(name, value):
    """An array of real numbers (integer or floating point), as float64."""
    array = _array(name, value)
    if array.dtype.kind not in "iuf":
        raise TypeError(f"{name} must hold real numbers (an integer or floating-point array), "
                        f"not dtype {array.dtype}")
    return array.astype(_np.float64, copy=False)


def values(name, value):
    """An array of complex or real numbers, as complex128."""
    array = _array(name, value)
    if array.dtype.kind not in "iufc":
        raise TypeError(f"{name} must hold complex or real numbers, not dtype {array.dtype}")
    return array.astype(_np.complex128, copy=False)


def one_dimensional(name, array):
    if array.ndim != 1:
        raise ValueError(f"{name} must be one-dimensional (one value per point), not of shape "
                         f"{array.shape}")
    return array


def same_length(first_name, first, second_name, second):
    if first.shape[0] != second.shape[0]:
        raise ValueError(f"{first_name} and {second_name} must be of one length (an entry per "
                         f"point), not {first.shape[0]} and {second.shape[0]}")
