#!/usr/bin/python3
"""Fails when two source files of one library or test program define the same
file-local name.

Each library and test program is a unity build (kite_unity in
cmake/KiteTargets.cmake): its files are compiled eight to an object, in an order
CMake picks, so a name that two files keep to themselves is one name twice as soon
as the two share an object, and adding or removing a file moves the batch edges.
The check holds every pair of files of a target to distinct names, whichever
batches they land in today.

A file-local name is one a file defines at namespace scope for itself: anything in
an anonymous namespace, a static function or variable, a constant (const or
constexpr, which C++ keeps to the file), a type or alias defined in the file, the
values of a plain enum, an inline function, and a macro it defines and does not
undefine. Names are compared
within their named namespace (anonymous namespaces are transparent), so a file's
own named namespace keeps its names apart. Class members, function bodies and
qualified definitions (Class::Method) define nothing new at namespace scope, nor
does an operator (operator==, operator bool): its overloads are told apart by
their parameters.

The targets are read from the CMakeLists.txt files: kite_library (every .cpp and .c
of its folder but EXCLUDE) and kite_test (every .cpp of its DIR, by default its
folder). A file with a line starting "// Built on its own" shares no object (as
kite_unity reads it) and is left out; a name is no reason for that line.

The scanner is lexical: it strips comments, literals and preprocessor lines and
follows the braces; it is made for this repository's style, not for every C++
program. A one-batch build shows what it might miss: configure a build folder with
-DCMAKE_UNITY_BUILD_BATCH_SIZE=0 and build everything.

  tools/check-unity-names.py [ROOT]      check the tree (default: this repository)
  tools/check-unity-names.py --list [ROOT]   print every target's file-local names
  tools/check-unity-names.py --self-test    check that the checker finds what it must
"""
import os
import re
import sys
import tempfile

SKIP_DIRS = ("build", ".deps", ".git")

# Tokens: identifiers, numbers, the string placeholder, and punctuation ("::" as one).
TOKEN = re.compile(r"[A-Za-z_]\w*|\d[\w.']*|\"|::|->|[^\s\w]")
DEFINE = re.compile(r"^\s*#\s*define\s+([A-Za-z_]\w*)")
UNDEF = re.compile(r"^\s*#\s*undef\s+([A-Za-z_]\w*)")
CLASS_KEYS = ("class", "struct", "union", "enum")
# Words after a function's parameter list, before its body.
FUNCTION_TAIL = ("const", "noexcept", "override", "final", "volatile", "throw", "mutable")
NOT_A_NAME = {"const", "constexpr", "static", "inline", "extern", "volatile", "unsigned", "signed", "operator",
              "alignas", "thread_local", "mutable", "final"}


def strip_source(text):
    """(code, macros): the text with comments, string and character literals and
    preprocessor lines blanked (each literal left as one '"'), and the macros it
    defines and does not undefine."""
    text = text.replace("\\\n", " \n")  # continued lines, the line count kept
    defined, undefined = [], set()
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            end = text.find("\n", i)
            end = n if end < 0 else end
            line = text[i:end]
            m = DEFINE.match(line)
            if m:
                defined.append(m.group(1))
            m = UNDEF.match(line)
            if m:
                undefined.add(m.group(1))
            i = end
            continue
        if c in " \t":
            out.append(c)
            i += 1
            continue
        if c == "\n":
            out.append(c)
            line_start = True
            i += 1
            continue
        line_start = False
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end) or " ")
            i = end
            continue
        m = None
        if c == "R" and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:i + 20])  # a raw string: R"delimiter( ... )delimiter"
        if m:
            close = ")" + m.group(1) + '"'
            end = text.find(close, i + m.end())
            end = n if end < 0 else end + len(close)
            out.append('"' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append('"')
            i = j + 1
            continue
        if c == "'":
            j = i
            while j > 0 and (text[j - 1].isalnum() or text[j - 1] in "_'"):
                j -= 1
            if j < i and text[j].isdigit():
                i += 1  # a digit separator: 1'000
                continue
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append("0")
            i = j + 1
            continue
        out.append(c)
        i += 1
    macros = [name for name in dict.fromkeys(defined) if name not in undefined]
    return "".join(out), macros


OPERATOR_SYMBOLS = set("+-*/%^&|~!=<>,") | {"->"}


def join_operators(tokens):
    """The tokens with each operator's name made one token: operator== ("operator"
    and "==" are three tokens, and an '=' among them read as an initializer),
    operator(), operator[], operator new[], operator"" _x, and the conversions
    (operator bool, operator const char*), whose name runs to the '(' of the
    parameters. The joined token starts "operator" and is no identifier."""
    out = []
    i, n = 0, len(tokens)
    while i < n:
        if tokens[i] != "operator" or i + 1 >= n:
            out.append(tokens[i])
            i += 1
            continue
        j = i + 1
        if tokens[j] in ("(", "[") and j + 1 < n and tokens[j + 1] == {"(": ")", "[": "]"}[tokens[j]]:
            j += 2
        elif tokens[j] in ("new", "delete"):
            j += 1
            if tokens[j:j + 2] == ["[", "]"]:
                j += 2
        elif tokens[j] == '"':
            j += 2 if j + 1 < n and re.match(r"[A-Za-z_]", tokens[j + 1]) else 1
        elif tokens[j] in OPERATOR_SYMBOLS:
            while j < n and j < i + 4 and tokens[j] in OPERATOR_SYMBOLS:  # <<= and ->* are the longest
                j += 1
        else:
            # A conversion: a type, up to the parameters' '(' (template arguments kept whole).
            while j < n and tokens[j] not in ("(", ";", "{", "}"):
                j = skip_angles(tokens, j) if tokens[j] == "<" else j + 1
        parts = tokens[i + 1:j]
        words = any(re.match(r"\w", t) for t in parts)
        out.append("operator" + (" " if words else "") + (" " if words else "").join(parts))
        i = j
    return out


def skip_angles(tokens, i):
    """The index after the template argument list that opens at tokens[i] ('<')."""
    depth = 0
    while i < len(tokens):
        t = tokens[i]
        if t in "<([":
            depth += 1
        elif t in ">)]":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def top_level(tokens):
    """The tokens outside parentheses, brackets and template argument lists (after
    a name, '<' opens one); each kept with its index."""
    kept = []
    depth = 0
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t == "<" and i > 0 and re.match(r"\w", tokens[i - 1]) and tokens[i - 1] != "operator":
            i = skip_angles(tokens, i)
            continue
        if t in "([":
            if depth == 0:
                kept.append((i, t))
            depth += 1
        elif t in ")]":
            depth -= 1
        elif depth == 0:
            kept.append((i, t))
        i += 1
    return kept


def declared_name(tokens, stop_at):
    """The unqualified name a declaration introduces: the last identifier before the
    first top-level token of stop_at; None for a qualified name or none at all."""
    top = top_level(tokens)
    name = None
    for k, (i, t) in enumerate(top):
        if t in stop_at:
            break
        if re.match(r"[A-Za-z_]\w*$", t) and t not in NOT_A_NAME:
            # Class::member and Class::Nested name what is declared elsewhere.
            qualified = (k + 1 < len(top) and top[k + 1][1] == "::") or (k > 0 and top[k - 1][1] == "::")
            name = None if qualified else t
    return name


def strip_template(tokens):
    """The declaration without a leading template <...> (or several)."""
    while tokens and tokens[0] == "template" and len(tokens) > 1 and tokens[1] == "<":
        tokens = tokens[skip_angles(tokens, 1):]
    return tokens


def classify(tokens, in_anonymous, with_body):
    """(name, kind) for a declaration at namespace scope, or None when it defines no
    file-local name. tokens run up to the body's '{' (with_body) or the ';'."""
    tokens = strip_template(tokens)
    while tokens and tokens[0] == "[" and len(tokens) > 1 and tokens[1] == "[":  # [[attributes]]
        end = tokens.index("]", 2) + 2 if "]" in tokens[2:] else len(tokens)
        tokens = tokens[end:]
    if not tokens:
        return None
    first = tokens[0]
    if first in ("using",):
        if len(tokens) > 2 and tokens[1] != "namespace" and tokens[2] == "=":
            return tokens[1], "alias"
        return None
    if first in ("static_assert", "friend", "extern", "namespace", "asm"):
        return None
    if first == "typedef":
        name = pointer_name(tokens) or declared_name(tokens[1:], (";",))
        return (name, "alias") if name else None
    words = [t for _, t in top_level(tokens)]
    specifiers = set(words)
    key = next((t for t in tokens[:3] if t in CLASS_KEYS), None)
    if key and not with_body and "{...}" in tokens:
        # The declarators after a class's body: struct X {...} gX;
        name = declared_name(tokens[tokens.index("{...}") + 1:], ("=", "{", ";", ":"))
        return (name, "variable") if name else None
    if key and "(" not in words and "=" not in words:
        # A class, struct, union or enum defined here (with_body), or only named.
        if not with_body:
            return None
        after = tokens[tokens.index(key) + 1:]
        if after and after[0] in ("class", "struct"):
            after = after[1:]  # enum class
        if after[:2] == ["alignas", "("]:
            after = after[after.index(")") + 1:]
        if after and re.match(r"[A-Za-z_]\w*$", after[0]) and not (len(after) > 1 and after[1] == "::"):
            return after[0], "type"
        return None
    paren = next((i for i, t in top_level(tokens) if t == "("), None)
    equals = next((i for i, t in top_level(tokens) if t == "="), None)
    if paren is not None and (equals is None or paren < equals) and any(
            t.startswith("operator") for t in tokens[:paren]):
        return None  # an operator: overloads of one are told apart by their parameters
    if paren is not None and (equals is None or paren < equals):
        # A function: defined here (with_body), or only declared; or a pointer to
        # one, or a variable given its constructor's arguments.
        if not with_body:
            name = pointer_name(tokens)
            if name:
                return name, "variable"
            if in_anonymous or specifiers & {"static", "const", "constexpr"}:
                if arguments(tokens[paren + 1:]):
                    return declarators(tokens[:paren + 1] + ["..."] + tokens[paren + 1:])
            return None
        before = tokens[:paren]
        if len([t for t in before if re.match(r"\w", t)]) < 2:
            return None  # a macro's use: TEST(Suite, Name) { ... }
        if before[-1] in (">",):
            return None
        name = before[-1]
        if not re.match(r"[A-Za-z_]\w*$", name) or (len(before) > 1 and before[-2] == "::"):
            return None
        if in_anonymous or "static" in specifiers or "inline" in specifiers or "constexpr" in specifiers:
            return name, "function"
        return None
    # A variable (with_body: its braced initializer follows), or several.
    if "extern" in specifiers:
        return None
    return declarators(tokens)


def declarators(tokens):
    """(names, "variable") for the declarators of a variable declaration: each
    top-level comma starts another (const int kA = 1, kB = 2;)."""
    names = []
    start = 0
    commas = [i for i, t in top_level(tokens) if t == ","]
    for end in commas + [len(tokens)]:
        name = declared_name(tokens[start:end], ("=", "{", ";", ":", "(", "{...}"))
        if name:
            names.append(name)
        start = end + 1
    # Types and specifiers stand before the first declarator's name only.
    return (names, "variable") if names else None


def enumerators(body):
    """The names a plain enum's body defines: the first word of each item."""
    names = []
    start = 0
    commas = [i for i, t in top_level(body) if t == ","]
    for end in commas + [len(body)]:
        item = body[start:end]
        if item and re.match(r"[A-Za-z_]\w*$", item[0]):
            names.append(item[0])
        start = end + 1
    return names


def pointer_name(tokens):
    """The name of a declarator in parentheses: the pointer of void (*gHook)(int)
    or the type of typedef BOOL(WINAPI* Func)(int); None for others."""
    for i in range(len(tokens) - 2):
        if tokens[i] == "*" and re.match(r"[A-Za-z_]\w*$", tokens[i + 1]) and tokens[i + 2] == ")":
            if "(" in tokens[:i]:
                return tokens[i + 1]
    return None


def arguments(inside):
    """Whether the tokens after a declarator's '(' are a constructor's arguments
    (Color kBlack(0, 0, 0)) rather than a function's parameters."""
    if not inside or inside[0] == ")":
        return False
    if inside[0] in ('"', "-", "{...}", "&") or re.match(r"\d", inside[0]):
        return True
    # A parameter list shows a type before a name (int x), a pointer or reference
    # (Rect&) or a qualified type (Kite::Rect); arguments show none of these.
    for a, b in zip(inside, inside[1:]):
        if a == ")":
            return True
        if re.match(r"[A-Za-z_]", a) and a != "const" and (re.match(r"[A-Za-z_]", b) or b in ("*", "&", "::")):
            return False
    return True


def scan(text):
    """{(namespace, name): kind} for every file-local name a source file defines,
    macros under the namespace '#define'."""
    code, macros = strip_source(text)
    tokens = join_operators(TOKEN.findall(code))
    names = {("#define", m): "macro" for m in macros}
    scopes = []  # ("ns", name) | ("anon", None) | ("extern", None)
    statement = []
    i = 0
    n = len(tokens)

    def namespace():
        return "::".join(name for kind, name in scopes if kind == "ns")

    def anonymous():
        return any(kind == "anon" for kind, _ in scopes)

    def skip_braces(j):
        depth = 0
        while j < n:
            if tokens[j] == "{":
                depth += 1
            elif tokens[j] == "}":
                depth -= 1
                if depth == 0:
                    return j + 1
            j += 1
        return j

    def record(found):
        if found:
            for name in found[0] if isinstance(found[0], list) else [found[0]]:
                names.setdefault((namespace(), name), found[1])

    while i < n:
        t = tokens[i]
        if t == "}":
            # A namespace closes (a macro's use without ';' before it is dropped).
            if scopes:
                scopes.pop()
            statement = []
            i += 1
            continue
        if t == ";":
            if statement:
                record(classify(statement, anonymous(), False))
            statement = []
            i += 1
            continue
        if t != "{":
            statement.append(t)
            i += 1
            continue
        if statement.count("(") > statement.count(")"):
            # Braces inside parentheses: a default argument, a macro's argument.
            statement.append("{...}")
            i = skip_braces(i)
            continue
        # An opening brace at namespace scope.
        s = strip_template(statement)
        if s and s[0] == "namespace" or s[:2] == ["inline", "namespace"]:
            words = [w for w in s[s.index("namespace") + 1:] if w != "::"]
            if words:
                scopes.extend(("ns", w) for w in words)
            else:
                scopes.append(("anon", None))
            statement = []
            i += 1
            continue
        if s[:2] == ["extern", '"']:
            scopes.append(("extern", None))
            statement = []
            i += 1
            continue
        top = [w for _, w in top_level(s)]
        key = next((w for w in s[:3] if w in CLASS_KEYS), None)
        function = "(" in top and "=" not in top and not key
        if function and ":" in top[top.index("("):] and re.match(r"\w", s[-1]) and s[-1] not in FUNCTION_TAIL:
            # A constructor's member initialized with braces: Thing() : a(x), b{y} {
            statement.append("{...}")
            i = skip_braces(i)
            continue
        if function:
            record(classify(s, anonymous(), True))
            statement = []
            i = skip_braces(i)
            continue
        if key and "=" not in top:
            record(classify(s, anonymous(), True))
            end = skip_braces(i)
            if key == "enum" and s[s.index(key) + 1:][:1] not in (["class"], ["struct"]):
                record((enumerators(tokens[i + 1:end - 1]), "enumerator"))
            statement = [key, "{...}"]  # declarators may follow: struct X {...} gX;
            i = end
            continue
        # A braced initializer: int a[] = {...}; Rect kBox{...};
        if "=" not in top:
            record(classify(s, anonymous(), False))
            statement = ["{...}"]
        else:
            statement.append("{...}")
        i = skip_braces(i)
    return names


CMAKE_CALL = re.compile(r"\b(kite_library|kite_test)\s*\(([^()]*)\)")
APART = "// Built on its own"


def targets(root):
    """{target: [source path relative to root]} for every kite_library and kite_test."""
    found = {}
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS and not d.startswith("."))
        if "CMakeLists.txt" not in filenames:
            continue
        with open(os.path.join(dirpath, "CMakeLists.txt"), encoding="utf-8", errors="replace") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for m in CMAKE_CALL.finditer(text):
            words = m.group(2).split()
            if not words:
                continue
            name, rest = words[0], words[1:]
            folder = dirpath
            endings = (".cpp", ".c") if m.group(1) == "kite_library" else (".cpp",)
            exclude = set()
            if "EXCLUDE" in rest:
                for word in rest[rest.index("EXCLUDE") + 1:]:
                    if word.isupper():
                        break
                    exclude.add(word)
            if "DIR" in rest:
                folder = rest[rest.index("DIR") + 1].replace("${CMAKE_CURRENT_SOURCE_DIR}", dirpath)
            sources = sorted(f for f in os.listdir(folder) if f.endswith(endings) and f not in exclude)
            found[name] = [os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/") for f in sources
                           if not built_on_its_own(os.path.join(folder, f))]
    return found


def built_on_its_own(path):
    """Whether the file stays out of the unity batches, as kite_unity reads it: a
    line starting "// Built on its own" (it then shares no object, so no name)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        return any(line.startswith(APART) for line in f)


def clashes(root):
    """(target, namespace, name, [files]) for every file-local name that two files of
    one target define."""
    problems = []
    for target, sources in sorted(targets(root).items()):
        owners = {}
        for source in sources:
            # C and C++ files are batched apart.
            language = os.path.splitext(source)[1]
            with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
                for namespace, name in scan(f.read()):
                    owners.setdefault((namespace, name, language), []).append(source)
        for (namespace, name, _), files in sorted(owners.items()):
            if len(files) > 1:
                problems.append((target, namespace, name, files))
    return problems


def self_test():
    """The checker finds a clash of each kind between two files of one target, and
    nothing where the names are apart: in their own named namespaces, members, a
    function's locals and parameters, qualified definitions, operators (each of
    them followed by a clash, which a misread operator would swallow), template
    arguments, a file built on its own, a C file beside C++ files, a file of
    another target."""
    files = {
        "lib/CMakeLists.txt": "kite_library(kite_lib EXCLUDE Main.cpp LIBS kite_core)  # a comment (x)\n",
        "lib/A.cpp": (
            '#include "lib/A.h"\n#define SHARED_MACRO 1\n#define UNDONE 2\n#undef UNDONE\n'
            "namespace Kite {\nnamespace {\n"
            "constexpr int kRowY = 10;  // {\n"
            "bool operator!(Flag);\n"
            "bool Intersect(const Rect& a, const Rect& b) { return a.x < b.x; }\n"
            "struct Box {\n  int Intersect() const { return 1; }\n  static const int kInside = 3;\n};\n"
            "const char* kText = \"} ;{\";\n"
            "}  // namespace\n"
            "static int Helper(int x) {\n  static int kCalls = 0;\n  return x + kCalls;\n}\n"
            "Thing::Thing(int a) : a_(a), b_{a} { int kLocal = 0; }\n"
            "int Thing::Count() const { return 1; }\n"
            "namespace ADraw {\nconstexpr int kOkX = 260;\n}  // namespace ADraw\n"
            "using Table = std::map<int, int>;\n"
            "static const Rect kBoxes[] = {{1, 2}, {3, 4}};\n"
            "const int kNewX = 210, kOkY = 370;\n"
            "enum { ID_OK = 1, ID_CANCEL, ID_FIELD = ID_OK + 5 };\n"
            "enum class Mode { kFast, kSlow };\n"
            "typedef BOOL(WINAPI* LastInputFunc)(PLASTINPUTINFO);\n"
            "std::map<int, std::pair<int, int>> gCreated;\n"
            "bool Hooks::is3D = false;\n"
            "static int h = 2;\n"
            # Operators are functions, whichever their symbol: the declaration after each is still seen.
            "bool operator==(const Rect& a, const Rect& b) { return a.x == b.x; }\n"
            "constexpr int kAfterEquals = 1;\n"
            "Rect& Rect::operator=(const Rect& o) { x = o.x; return *this; }\n"
            "static int kAfterAssign = 1;\n"
            "bool operator<=(const Rect& a, const Rect& b);\n"
            "const int kAfterLess = 1;\n"
            "Rect::operator bool() const { return x != 0; }\n"
            "int& Grid::operator()(int x, int y) { return cells[y * w + x]; }\n"
            "std::ostream& operator<<(std::ostream& out, const Rect& r) { return out << r.x; }\n"
            "static int kAfterCalls = 1;\n"
            "}  // namespace Kite\n"
            "TEST(Suite, Name) { int kRowY = 1; }\n"
            "long kBig = 1'000'000;\n"
            "static int gState = 0;\n"),
        "lib/B.cpp": (
            '#include "lib/B.h"\n#define SHARED_MACRO 1\n#define UNDONE 3\n#define KERNEL_LEVEL 1\n'
            "namespace Kite {\n"
            "namespace {\nconstexpr int kRowY = 20;\nconstexpr int kLanes = 8;\nbool operator~(Flag);\n}\n"
            "static bool Intersect(Rect a, Rect b)\n{\n  return false;\n}\n"
            "enum class Box : int { kA, kB };\n"
            "int Helper(int x);\n"
            "namespace BDraw {\nconstexpr int kOkX = 200;\n}\n"
            "using Table = std::map<int, int>;\n"
            "Rect kBoxes[2];\n"
            "const Kite::Color kOkY(0, 0, 0);\n"
            "enum Ids : int { ID_FIELD = 3, ID_LIST };\n"
            "enum class Speed { kFast, kSlow };\n"
            "typedef BOOL(WINAPI* VersionFunc)(LPCSTR, DWORD);\n"
            "std::vector<int> Pad(int w, const std::vector<int>& px = {}, int h = 0)\n{\n  return px;\n}\n"
            "int Hooks::is3D = 0, pair = 1;\n"
            "int Count() { return 2; }\n"
            "bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }\n"
            "constexpr int kAfterEquals = 2;\n"
            "Rect& operator+=(Rect& a, const Rect& b) { a.x += b.x; return a; }\n"
            "static int kAfterAssign = 2;\n"
            "bool operator>=(const Rect& a, const Rect& b);\n"
            "const int kAfterLess = 2;\n"
            "int Grid::operator[](int i) const { return cells[i]; }\n"
            "Grid::operator const int*() const { return cells; }\n"
            "static int kAfterCalls = 2;\n"
            "}  // namespace Kite\n"
            "TEST(Suite, Other) { int kRowY = 1; }\n"
            "static const long kBig = 2;\n"),
        # The program's entry, left out of the library.
        "lib/Main.cpp": "namespace Kite {\nnamespace {\nconstexpr int kRowY = 30;\n}\n}\n",
        # A C file is batched apart from the C++ files.
        "lib/Codec.c": "static int gState = 1;\n",
        # A file that shares no object: its names meet no other file's.
        "lib/Kernels.cpp": "// One level's kernels.\n// Built on its own (not in a unity batch): compiled for its own target.\n"
                           "#define KERNEL_LEVEL 2\nnamespace Kite {\nnamespace {\nconstexpr int kLanes = 4;\n}\n}\n",
        # A test program of its own folder: its files are another target.
        "tests/lib/CMakeLists.txt": "kite_test(lib_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/cases LIBS kite_lib)\n",
        "tests/lib/cases/One.cpp": "namespace {\nstruct Fixture {};\nint kRowY = 1;\n}\n",
        "tests/lib/cases/Two.cpp": "namespace {\nclass Fixture : public ::testing::Test {};\n}\nint kOkX = 2;\n",
        "tests/lib/Three.cpp": "namespace {\nint kRowY = 1;\n}\n",
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        got = sorted((target, namespace, name) for target, namespace, name, _ in clashes(root))
    want = sorted([("kite_lib", "#define", "SHARED_MACRO"), ("kite_lib", "Kite", "kRowY"),
                   ("kite_lib", "Kite", "Intersect"), ("kite_lib", "Kite", "Box"), ("kite_lib", "Kite", "Table"),
                   ("kite_lib", "Kite", "kBoxes"), ("kite_lib", "Kite", "kOkY"), ("kite_lib", "Kite", "ID_FIELD"), ("kite_lib", "", "kBig"),
                   ("kite_lib", "Kite", "kAfterEquals"), ("kite_lib", "Kite", "kAfterAssign"),
                   ("kite_lib", "Kite", "kAfterLess"), ("kite_lib", "Kite", "kAfterCalls"),
                   ("lib_tests", "", "Fixture")])
    if got != want:
        print("check-unity-names self-test: found %s, expected %s" % (got, want))
        return 1
    print("check-unity-names self-test: ok")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    listing = "--list" in argv[1:]
    args = [a for a in argv[1:] if a != "--list"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if listing:
        for target, sources in sorted(targets(root).items()):
            for source in sources:
                with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
                    for (namespace, name), kind in sorted(scan(f.read()).items()):
                        print("%s %s %s %s::%s" % (target, source, kind, namespace, name))
        return 0
    found = clashes(root)
    for target, namespace, name, files in found:
        where = "macro" if namespace == "#define" else (namespace + "::" if namespace else "::") + name
        shown = name if namespace == "#define" else where
        print("%s: %s %s is defined by %s" % (target, "macro" if namespace == "#define" else "name", shown,
                                               ", ".join(files)))
    if found:
        print("%d file-local name(s) defined by more than one file of a unity-built target: "
              "give each file's its own scope (a named namespace) or a name that says what it is" % len(found))
        return 1
    print("unity names: no two files of a library or test program define the same file-local name")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
