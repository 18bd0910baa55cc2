"""Notes what a Python script of the test tiers uses from the machine, for the check of the
install groups (check_groups.py --tiers): every program it starts (through subprocess,
os.exec*, os.posix_spawn or os.system), as the path it resolves to, and at its end every
module it imported from outside its interpreter's own library (what a package such as
python3-debian brings). Only where NEDOR_PROGRAM_LOG names the file to append to, and only
for scripts of the folder NEDOR_PROGRAM_LOG_ROOT (the source's): what other programs run
in turn is theirs, brought by their packages. The test script puts this folder first on
PYTHONPATH. The system's own sitecustomize, if any, runs after it as it would have."""

import atexit
import importlib.machinery
import importlib.util
import os
import shutil
import sys
import sysconfig

_LOG = os.environ.get("NEDOR_PROGRAM_LOG")
_ROOT = os.path.realpath(os.environ.get("NEDOR_PROGRAM_LOG_ROOT", "/")) + os.sep
_HERE = os.path.dirname(os.path.abspath(__file__))


def _ours():
    script = sys.argv[0] if sys.argv and sys.argv[0] not in ("", "-c", "-m") else None
    return script is not None and os.path.realpath(script).startswith(_ROOT)


def _note(kind, path):
    if not path or not _ours():
        return
    try:
        fd = os.open(_LOG, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
        try:
            os.write(fd, ("%s %s\n" % (kind, path)).encode(errors="replace"))
        finally:
            os.close(fd)
    except OSError:
        pass


def _program(name, env):
    if not name:
        return None
    name = os.fsdecode(name)
    if os.sep in name:
        return os.path.abspath(name)
    search = None
    if isinstance(env, dict):
        search = env.get("PATH", env.get(b"PATH"))
        if isinstance(search, bytes):
            search = os.fsdecode(search)
    return shutil.which(name, path=search)


def _first_word(args):
    if isinstance(args, (str, bytes)):
        words = os.fsdecode(args).split()
        return words[0] if words else None
    args = list(args)
    return os.fsdecode(args[0]) if args else None


def _on_event(event, args):
    if event == "import":
        if args[0] not in sys.modules and _importer_is_ours():
            _imported.add(args[0])
    elif event == "subprocess.Popen":
        executable, argv, _, env = args
        _note("program", _program(executable or _first_word(argv), env))
        argv = [os.fsdecode(a) for a in argv] if not isinstance(argv, (str, bytes)) else []
        if len(argv) >= 3 and os.path.basename(argv[0]) in ("sh", "bash") and argv[1] == "-c":
            _note("program", _program(_first_word(argv[2]), env))  # what a shell was asked to run
    elif event in ("os.exec", "os.posix_spawn"):
        path, _, env = args
        _note("program", _program(path, env))
    elif event == "os.system":
        _note("program", _program("sh", None))
        _note("program", _program(_first_word(args[0]), None))


_imported = set()  # the modules our scripts imported themselves


def _importer_is_ours():
    """Whether the code that asked for the import lies in our folder (the import
    machinery's frames and this file's own skipped)."""
    try:
        frame = sys._getframe(1)
    except ValueError:
        return False
    while frame is not None and (frame.f_code.co_filename.startswith("<frozen importlib") or
                                 frame.f_code.co_filename == __file__):
        frame = frame.f_back
    if frame is None or frame.f_code.co_filename.startswith("<"):
        return False
    return os.path.realpath(frame.f_code.co_filename).startswith(_ROOT)


def _modules():
    """The modules our scripts imported from outside the interpreter's own library (what
    those modules import in turn is theirs): not its standard library, and nothing it has
    where it is not the system's Python (a version manager's keeps its own packages, and a
    fresh machine runs the system's)."""
    own = {os.path.realpath(sysconfig.get_path(name)) for name in ("stdlib", "platstdlib")}
    system = os.path.realpath(sys.base_prefix) == "/usr"
    prefixes = set() if system else {os.path.realpath(sys.prefix), os.path.realpath(sys.base_prefix)}
    for name in sorted(_imported):
        path = getattr(sys.modules.get(name), "__file__", None)
        if not path or not os.path.isabs(path):
            continue
        real = os.path.realpath(path)
        if real.startswith(_ROOT):
            continue
        if any(real.startswith(root + os.sep) for root in own) and "-packages" not in real:
            continue
        if any(real.startswith(root + os.sep) for root in prefixes):
            continue
        _note("file", path)


def _run_the_next_sitecustomize():
    for folder in sys.path:
        if os.path.abspath(folder or ".") == _HERE:
            continue
        found = importlib.machinery.PathFinder.find_spec("sitecustomize", [folder])
        if found is not None and found.loader is not None:
            module = importlib.util.module_from_spec(found)
            found.loader.exec_module(module)
            return


if _LOG:
    sys.addaudithook(_on_event)
    atexit.register(_modules)
_run_the_next_sitecustomize()
