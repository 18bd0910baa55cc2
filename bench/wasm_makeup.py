"""What the shipped WebAssembly is made of: its code and its data, and what each piece
weighs.

    python3 bench/wasm_makeup.py WASM NAMED_WASM SYMBOLS [--hooks SOURCE] [--asset FILE ...]

WASM is the program's WebAssembly (build-web/site/nedor.wasm); NAMED_WASM and SYMBOLS a
link of the same objects with the same flags and --emit-symbol-map (the web build's
target nedor_wasm_names), whose functions carry their names: it lays them out in another
order, its indices a byte longer or shorter here and there, so its functions must be as
many as the program's and its code within 1 % of the program's, or the figures are
refused. The code is told apart by function: the game's own (the namespace nedor,
the program's entry, the functions the page calls), of which the page's test hooks (the
functions SOURCE defines, src/web/program/page_hooks.cpp), and the libraries: the
printf family, the allocator, the C++ runtime and the rest of the C library. The data is
told apart by what it holds: each FILE given (the glyph strip's bytes as the build
embeds them) found in it, and the rest."""

import argparse
import gzip
import os
import re
import sys

SECTIONS = {0: "custom", 1: "type", 2: "import", 3: "function", 4: "table", 5: "memory", 6: "global",
            7: "export", 8: "start", 9: "element", 10: "code", 11: "data", 12: "data count"}

# The C library's formatted output, as Emscripten's C library names its parts.
PRINTF = {"printf", "fprintf", "fiprintf", "iprintf", "siprintf", "sprintf", "snprintf", "vsnprintf", "vsprintf",
          "vfprintf", "vfiprintf", "vsniprintf", "sniprintf", "__small_printf", "__small_fprintf",
          "__small_vfprintf", "__small_sprintf", "__small_snprintf", "__small_vsnprintf", "__vfprintf_internal",
          "printf_core", "pop_arg", "pop_arg_long_double", "fmt_fp", "fmt_u", "fmt_x", "fmt_o", "getint", "out",
          "pad", "sn_write", "wctomb", "wcrtomb", "frexp", "__towrite", "__fwritex", "__stdio_write",
          "__stdio_seek", "__stdio_close", "__lockfile", "__unlockfile", "__ofl_lock", "__stdout_write",
          "__emscripten_stdout_close", "__emscripten_stdout_seek", "fwrite", "fputs", "__lock", "__unlock"}
ALLOCATOR = re.compile(r"^(dl\w+|sbrk|emmalloc\w*|malloc|free|calloc|realloc|memalign|posix_memalign|"
                       r"aligned_alloc|tmalloc_\w+|init_\w+|prepend_alloc|add_segment|sys_\w+|"
                       r"emscripten_builtin_\w+|__libc_(malloc|free|calloc)|"
                       r"attempt_allocate|allocate_\w+|claim_more_memory|\w+_free_list\w*|"
                       r"(compute|lower|extend)_\w+_bucket\w*|\w*region\w*|validate_memory_regions)$")


def leb(data, at, signed=False):
    """The LEB128 number at `at` (unsigned, or signed), and where the next thing starts."""
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return (value - (1 << shift) if signed and byte & 0x40 else value), at


def name_bytes(data, at):
    length, at = leb(data, at)
    return data[at:at + length].decode("utf-8", "replace"), at + length


def sections(data):
    if data[:4] != b"\0asm":
        sys.exit("wasm_makeup: not WebAssembly")
    at = 8
    found = []
    while at < len(data):
        kind = data[at]
        size, body = leb(data, at + 1)
        found.append((kind, body, size, body - at + size))
        at = body + size
    return found


def function_imports(data, body):
    count, at = leb(data, body)
    functions = 0
    for _ in range(count):
        _, at = name_bytes(data, at)
        _, at = name_bytes(data, at)
        kind = data[at]
        at += 1
        if kind == 0:  # a function: its type
            _, at = leb(data, at)
            functions += 1
        elif kind == 1:  # a table: its element type and limits
            at += 1
            flags, at = leb(data, at)
            _, at = leb(data, at)
            if flags & 1:
                _, at = leb(data, at)
        elif kind == 2:  # a memory: its limits
            flags, at = leb(data, at)
            _, at = leb(data, at)
            if flags & 1:
                _, at = leb(data, at)
        else:  # a global: its type and mutability
            at += 2
    return functions


def bodies(data, body):
    count, at = leb(data, body)
    sizes = []
    for _ in range(count):
        size, start = leb(data, at)
        sizes.append(start - at + size)
        at = start + size
    return sizes


def segments(data, body):
    """The data's segments, each (its address in memory, its bytes). The optimiser leaves
    runs of zeros out, so a file built in may stand in several segments."""
    count, at = leb(data, body)
    found = []
    for _ in range(count):
        flags, at = leb(data, at)
        address = 0
        if flags in (0, 2):
            if flags == 2:
                _, at = leb(data, at)
            if data[at] != 0x41:  # i32.const
                sys.exit("wasm_makeup: a data segment at an address not given as a number")
            address, at = leb(data, at + 1, signed=True)
            if data[at] != 0x0B:
                sys.exit("wasm_makeup: a data segment's address is no plain number")
            at += 1
        size, at = leb(data, at)
        found.append((address, data[at:at + size]))
        at += size
    return found


def unescape(name):
    return re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)


def read_symbols(path):
    names = {}
    with open(path) as f:
        for line in f:
            index, _, name = line.rstrip("\n").partition(":")
            names[int(index)] = unescape(name)
    return names


def hook_names(path):
    with open(path) as f:
        return set(re.findall(r"EMSCRIPTEN_KEEPALIVE[^(]*?\b(\w+)\(", f.read()))


def group(name, hooks):
    if name in hooks:
        return "hooks"
    if name in PRINTF:
        return "printf"
    if ALLOCATOR.match(name):
        return "allocator"
    if name.startswith("nedor") or name in ("main", "__original_main", "__main_argc_argv") or " nedor::" in name:
        return "game"
    if (name.startswith(("std::", "__cxxabiv1", "operator new", "operator delete", "__cxa", "__cxx", "void std::",
                         "bool std::", "char* std::", "unsigned int std::", "is_equal"))
            or "std::__2" in name):
        return "c++ runtime"
    return "c library"


GROUPS = [("game", "the game's own code"), ("hooks", "  of which the page's test hooks"),
          ("printf", "the printf family"), ("allocator", "the allocator"), ("c++ runtime", "the C++ runtime"),
          ("c library", "the rest of the C library")]


def kb(n):
    return "%.1f kB" % (n / 1000)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("wasm")
    parser.add_argument("named_wasm")
    parser.add_argument("symbols")
    parser.add_argument("--hooks", help="the source of the page's test hooks")
    parser.add_argument("--asset", action="append", default=[], help="a file embedded in the data")
    parser.add_argument("--top", type=int, default=12, help="the heaviest functions listed")
    args = parser.parse_args()

    with open(args.wasm, "rb") as f:
        data = f.read()
    found = sections(data)
    with open(args.named_wasm, "rb") as f:
        named_data = f.read()
    named_code = [bodies(named_data, body) for kind, body, _, _ in sections(named_data) if kind == 10]
    names = read_symbols(args.symbols)
    hooks = hook_names(args.hooks) if args.hooks else set()

    print("## %s: %s raw, %s gzipped (-9)" % (args.wasm, kb(len(data)), kb(len(gzip.compress(data, 9)))))
    print("  %-26s %10s" % ("section", "bytes"))
    code_sizes = []
    data_segments = []
    imported = 0
    for kind, body, size, whole in found:
        print("  %-26s %10d" % (SECTIONS.get(kind, str(kind)), whole))
        if kind == 10:
            code_sizes = bodies(data, body)
        elif kind == 11:
            data_segments = segments(data, body)
    for kind, body, _, _ in sections(named_data):
        if kind == 2:
            imported = function_imports(named_data, body)
    if (len(named_code) != 1 or len(named_code[0]) != len(code_sizes)
            or abs(sum(named_code[0]) - sum(code_sizes)) > 0.01 * sum(code_sizes)):
        sys.exit("wasm_makeup: %s is no link of the same code as %s" % (args.named_wasm, args.wasm))

    totals = {g: 0 for g, _ in GROUPS}
    heaviest = []
    for k, size in enumerate(named_code[0]):
        name = names.get(imported + k, "?")
        g = group(name, hooks)
        totals[g] += size
        if g == "hooks":
            totals["game"] += size
        heaviest.append((size, name, g))
    code = sum(named_code[0])
    print("## The code: %s in %d functions" % (kb(code), len(code_sizes)))
    for g, title in GROUPS:
        print("  %-34s %10d bytes" % (title, totals[g]))
    print("  the heaviest functions:")
    for size, name, g in sorted(heaviest, reverse=True)[:args.top]:
        print("  %10d  %-11s %s" % (size, g, name[:100]))

    # The memory the segments fill, and where each file given stands in it; a file weighs
    # the bytes of the segments over it.
    stored = sum(len(b) for _, b in data_segments)
    memory = bytearray(max((a + len(b) for a, b in data_segments), default=0))
    for address, b in data_segments:
        memory[address:address + len(b)] = b
    print("## The data: %s in %d segments, filling %s of memory" % (kb(stored), len(data_segments), kb(len(memory))))
    rest = stored
    for path in args.asset:
        with open(path, "rb") as f:
            asset = f.read()
        start = memory.find(asset)
        if start < 0:
            sys.exit("wasm_makeup: %s is not in the data" % path)
        end = start + len(asset)
        weight = sum(max(0, min(end, a + len(b)) - max(start, a)) for a, b in data_segments)
        rest -= weight
        print("  %-34s %10d bytes (%d in memory)" % (os.path.basename(path), weight, len(asset)))
    print("  %-34s %10d bytes" % ("the rest", rest))


if __name__ == "__main__":
    main()
