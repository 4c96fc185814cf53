"""Status codes, the exceptions of a failed call or a refused argument, and
the library's warnings of a record (their bits, names and messages)."""

from ._codes import Status, WARNINGS
from ._library import library


def status_message(code):
    """The library's English text for a status code."""
    text = library().vorn_status_message(int(code))
    return text.decode("utf-8", "replace") if text else "unknown status"


class VornError(Exception):
    """A call of the library failed.

    Attributes:
      code      the status code (an int; `status` gives the `Status` member)
      message   the library's text for the code
      routine   the C routine that failed ("htvn" ... "dew")
      state     the `State` built from the record when the routine wrote one
                despite the failure (bubble and dew points that did not
                converge or came out trivial, codes 6 and 7; a missing
                density root when the routine went on), else None
      index     for a batch, the position of the first failed point (a tuple
                of indexes for a batch of more than one dimension), else None
      batch     for a batch, the whole `Batch` (nothing computed is lost)
    """

    def __init__(self, code, routine=None, state=None, index=None, batch=None, message=None):
        self.code = int(code)
        self.routine = routine
        self.state = state
        self.index = index
        self.batch = batch
        if message is None:
            try:
                message = status_message(self.code)
            except OSError:
                message = "status %d" % self.code
        self.message = message
        where = "vorn_%s" % routine if routine else "vorn32"
        if index is not None:
            where += " (point %s)" % (index,)
        super().__init__("%s: status %d (%s): %s" % (where, self.code, self._name(), message))

    def _name(self):
        try:
            return "VORN_" + Status(self.code).name
        except ValueError:
            return "unknown"

    @property
    def status(self):
        """The code as a `Status` member (the plain int for an unknown code)."""
        try:
            return Status(self.code)
        except ValueError:
            return self.code


class InvalidInputError(VornError, ValueError):
    """An argument that no routine can take: a composition off the range, a
    pressure that is not positive, a value that is not finite, a temperature
    outside the window, an unknown name or unit.  The same exception whether
    the package refuses it before calling the library (a single call) or the
    library refuses a point of a batch with status 1 (`index` and `batch`
    then set): a `ValueError` and a `VornError` with code 1
    (`Status.INVALID_INPUT`)."""

    def __init__(self, message, routine=None, state=None, index=None, batch=None):
        VornError.__init__(self, Status.INVALID_INPUT, routine, state, index, batch, message=message)
        if routine is None and index is None:
            self.args = (message,)  # the package's own check: its message alone


def _error(code, routine, state=None, index=None, batch=None):
    """The exception for a failed call: InvalidInputError for status 1
    (with the library's text), VornError for every other status."""
    if int(code) == Status.INVALID_INPUT:
        try:
            message = status_message(Status.INVALID_INPUT)
        except OSError:
            message = "invalid input"
        return InvalidInputError(message, routine, state, index, batch)
    return VornError(code, routine, state, index=index, batch=batch)


class VornWarning(UserWarning):
    """A state the library computed is not physical, or only partly, or lies
    where the model is known to be inaccurate: the record carries warnings of
    `vorn_record_warnings` (an impossible heat capacity, a liquid below its
    triple point, compositions outside [0, 1], near-critical or inverted
    phases, an incipient composition that does not sum to 1, a cold liquid's
    cp more than 10 % off) or, for BUBBLE and DEW, of
    `vorn_bubble_dew_warnings` (above 1.9 MPa).  The messages say what to use
    instead.  Issued through the `warnings` module by the single-state calls;
    the numbers are returned all the same.

    Attributes:
      names   the warnings' stable names (a tuple, as `State.warnings`)
      state   the `State` concerned

    ``warnings.simplefilter("error", vorn32.VornWarning)`` turns them into
    exceptions, ``warnings.simplefilter("ignore", vorn32.VornWarning)`` silences them.
    """

    def __init__(self, state):
        self.state = state
        self.names = state.warnings
        texts = ["%s: %s" % (name, message) for _, name, message in _warning_table()
                 if name in self.names]
        super().__init__("vorn_%s: %s" % (state.routine, "; ".join(texts)))


class InputTypeError(TypeError, ValueError):
    """An argument of a type that cannot stand for a real number: a string,
    bool, complex number, date or time, or a numpy array of such a dtype.

    A TypeError; it is also a ValueError, as the package raised for every
    invalid argument before, so ``except ValueError`` keeps working.
    """


# The bit of the legacy model's own inaccuracy (liquid_cp_inaccurate, its
# liquid cp): never a warning of a reference-model record.
_LEGACY_ONLY_WARNINGS = 64


def _warning_table():
    """(bit, name, message) of every warning bit the library names, in bit order."""
    return WARNINGS


def warning_names(bits):
    """The stable names of the warning bits set in `bits` ("near_critical", ...), a tuple."""
    bits = int(bits)
    named = {bit: name for bit, name, _ in _warning_table()}
    return tuple(named.get(1 << k, "unknown_%d" % (1 << k)) for k in range(32) if bits & (1 << k))

