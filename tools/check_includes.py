#!/usr/bin/env python3
"""Checks the include directions of the UI library.

Fails (exit status 1, one line per fault) when
  * two units of ui/core reach each other through includes, directly or through other units of
    ui/core (a unit is a header and its source file of the same name: Foo.h and Foo.cpp),
  * a file of ui/core includes a file of ui/controls,
  * a header of ui/core declares a function that the source of another unit defines (and its own
    source does not), e.g. a header without a source of its own, or
  * one function (name and parameter types) is declared in two headers of ui/core or ui/controls.

The last two read declarations at namespace scope only: class bodies, function bodies, inline,
static, constexpr and template functions are not looked at. The parsing is by patterns, not a
compiler: it knows namespaces, comments, literals, macros and constructor initialisers, no more.

Usage: check_includes.py [ui folder]   (default: the ui folder beside this script's folder)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.inl')


def unit_of(path):
    return os.path.splitext(os.path.basename(path))[0]


def read_text(path):
    with open(path, encoding='utf-8', errors='replace') as handle:
        return handle.read()


def read_includes(path):
    text = read_text(path)
    # Comments may mention includes; drop them first.
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.DOTALL)
    text = re.sub(r'//[^\n]*', '', text)
    return INCLUDE.findall(text)


# --- declarations and definitions of free functions ---

CODE_NOISE = re.compile(
    r'(?P<comment>//[^\n]*|/\*.*?\*/)'
    r'|(?P<literal>[LuU8]*R"([^(\s]*)\(.*?\)\3"'  # raw strings
    r'|[LuU8]*"(?:\\.|[^"\\\n])*"'               # strings
    r"|[LuU8]*'(?:\\.|[^'\\\n])+')"               # characters
    r'|(?P<directive>^[ \t]*#(?:\\\n|[^\n])*)',   # preprocessor lines with their continuations
    re.DOTALL | re.MULTILINE)
ATTRIBUTES = re.compile(r'\[\[.*?\]\]|\b__attribute__\s*\(\(.*?\)\)|\b__declspec\s*\([^)]*\)')
NOT_A_DECLARATION = re.compile(r'^(?:using|typedef|template|friend|static_assert|class|struct|union|enum|namespace)\b')
NOT_EXTERNAL = re.compile(r'\b(?:inline|static|constexpr|consteval|template|operator)\b')
NAMESPACE_HEAD = re.compile(r'(?:^|\s)(?:inline\s+)?namespace(?:\s+([\w:]+))?\s*$')
LINKAGE_HEAD = re.compile(r'(?:^|\s)extern\s*""\s*$')
FUNCTION_HEAD_END = re.compile(r'\)\s*(?:const|noexcept|override|final|&|&&|\s)*(?:->[^;{}]*)?$')
IDENTIFIER_BEFORE = re.compile(r'(~?[A-Za-z_]\w*(?:\s*::\s*~?[A-Za-z_]\w*)*)\s*$')


def strip_code_noise(text):
    """Comments and preprocessor lines become white space, literals an empty "" (so that extern "C"
    stays recognisable); line breaks are kept."""
    def blank(match):
        token = match.group(0)
        spacing = '\n' * token.count('\n') or ' '
        return '""' + spacing if match.group('literal') else spacing
    return CODE_NOISE.sub(blank, text)


def matching_close(text, start, opening, closing):
    """The index just past the bracket that closes the one at `start`."""
    depth = 0
    for index in range(start, len(text)):
        if text[index] == opening:
            depth += 1
        elif text[index] == closing:
            depth -= 1
            if depth == 0:
                return index + 1
    return len(text)


def namespace_statements(text):
    """The statements at namespace scope, as (namespace path, statement text, body follows). A
    namespace path holds None for an anonymous namespace. Bodies of classes, functions and
    initialisers are skipped; a statement with a function body ends at the body's close."""
    statements = []
    # For each open namespace-like block, the names it opens: ('a', 'b') for namespace a::b, ('',)
    # for extern "C", (None,) for an anonymous namespace.
    blocks = []

    def path():
        return tuple(name for block in blocks for name in block)

    head_start = 0
    had_block = False
    index = 0
    while index < len(text):
        char = text[index]
        if char == ';':
            statements.append((path(), text[head_start:index], had_block))
            head_start, had_block = index + 1, False
        elif char == '}':
            if blocks:
                blocks.pop()
            head_start, had_block = index + 1, False
        elif char == '{':
            head = text[head_start:index]
            namespace = NAMESPACE_HEAD.search(head)
            if not had_block and namespace:
                names = namespace.group(1)
                blocks.append(tuple(names.split('::')) if names else (None,))
                head_start = index + 1
            elif not had_block and LINKAGE_HEAD.search(head):
                blocks.append(('',))
                head_start = index + 1
            else:
                end = matching_close(text, index, '{', '}')
                before = head.rstrip()
                initializer = re.search(r'\)\s*:(?!:)', before) and re.search(r'[\w>]$', before)
                if initializer:
                    # A braced member initialiser of a constructor: the body is yet to come.
                    had_block = True
                elif FUNCTION_HEAD_END.search(before) or re.search(r'\)\s*:(?!:)', before):
                    statements.append((path(), head, True))
                    head_start, had_block = end, False
                else:
                    had_block = True  # a class or an initialiser: the statement ends at its ';'
                index = end
                continue
        index += 1
    return statements


def split_top_level(text, separator):
    """The parts of the text between separators outside brackets."""
    parts, depth, current = [], 0, []
    for char in text:
        if char in '(<[{':
            depth += 1
        elif char in ')>]}':
            depth -= 1
        if char == separator and depth == 0:
            parts.append(''.join(current))
            current = []
        else:
            current.append(char)
    parts.append(''.join(current))
    return parts


def parameter_types(parameters):
    """The parameter list without names and default values, so that two declarations of one
    function compare equal."""
    types = []
    for parameter in split_top_level(parameters, ','):
        parameter = split_top_level(parameter, '=')[0]
        parameter = re.sub(r'\s+', ' ', parameter).strip()
        if not parameter or parameter == 'void':
            continue
        # The last identifier is the parameter's name when something else names the type.
        named = re.match(r'^(.*[\w*&>\]])\s*\b[A-Za-z_]\w*(\s*\[[^\]]*\])?$', parameter)
        if named and re.search(r'[A-Za-z_]', named.group(1)) and not named.group(1).endswith('::'):
            if named.group(1).strip() not in ('const', 'volatile', 'unsigned', 'signed', 'struct', 'class', 'enum'):
                parameter = named.group(1) + (named.group(2) or '')
        types.append(re.sub(r'\s*([*&,<>()\[\]])\s*', r'\1', parameter).strip())
    return tuple(types)


def function_of(statement):
    """(name, parameter types) when the statement declares or defines a free function, else None.
    The name is qualified as the statement writes it."""
    statement = ATTRIBUTES.sub(' ', statement)
    statement = re.sub(r'\s+', ' ', statement).strip()
    statement = re.sub(r'^extern ""\s*', '', statement)
    if not statement or NOT_A_DECLARATION.match(statement) or NOT_EXTERNAL.search(statement):
        return None
    # Cut a trailing return type and the qualifiers after the parameter list.
    statement = re.sub(r'\s*->.*$', '', statement)
    statement = re.sub(r'(?:\s*\b(?:const|noexcept|override|final)\b|\s*&&?)*\s*$', '', statement)
    statement = re.sub(r'\s*:(?!:).*$', '', statement) if re.search(r'\)\s*:(?!:)', statement) else statement
    if not statement.endswith(')'):
        return None
    # The parameter list: the last balanced group of parentheses.
    depth, start = 0, None
    for index in range(len(statement) - 1, -1, -1):
        if statement[index] == ')':
            depth += 1
        elif statement[index] == '(':
            depth -= 1
            if depth == 0:
                start = index
                break
    if start is None:
        return None
    before = statement[:start]
    if len(split_top_level(before, '=')) > 1:
        return None  # a variable with an initialiser
    name = IDENTIFIER_BEFORE.search(before)
    if not name:
        return None
    kind = before[:name.start()].strip()
    if not kind or kind.endswith(('(', ',', '::')):
        return None  # no type before the name: a call or a macro, not a declaration
    return re.sub(r'\s+', '', name.group(1)), parameter_types(statement[start + 1:-1])


def free_functions(path, definitions):
    """The free functions a file declares (bodiless, definitions False) or defines (with a body),
    with their namespaces: a list of (qualified name, parameter types). Functions of an anonymous
    namespace are left out."""
    found = []
    for scopes, statement, has_body in namespace_statements(strip_code_noise(read_text(path))):
        if has_body != definitions or None in scopes:
            continue
        function = function_of(statement)
        if function is None:
            continue
        name, parameters = function
        qualified = '::'.join([scope for scope in scopes if scope] + [name])
        found.append((qualified, parameters))
    return found


def check_declarations(ui):
    """The faults of declarations: core headers whose functions another unit's source defines, and
    functions declared in two headers."""
    core = os.path.join(ui, 'core')
    folders = [core, os.path.join(ui, 'controls')]
    declared = {}  # (name, parameter types) -> the headers declaring it, as ui-relative paths
    for folder in folders:
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if name.endswith(('.h', '.hpp')):
                relative = os.path.relpath(os.path.join(folder, name), ui).replace(os.sep, '/')
                for function in set(free_functions(os.path.join(folder, name), definitions=False)):
                    declared.setdefault(function, []).append(relative)
    defined = {}  # function name -> the sources defining a function of that name, as ui-relative paths
    sources = []
    for folder in [ui] + folders:
        if os.path.isdir(folder):
            sources += [os.path.join(folder, name) for name in sorted(os.listdir(folder))
                        if name.endswith(('.cpp', '.cc'))]
    for path in sources:
        relative = os.path.relpath(path, ui).replace(os.sep, '/')
        for name, _ in free_functions(path, definitions=True):
            defined.setdefault(name, []).append(relative)
    faults = []
    for (name, parameters), headers in sorted(declared.items()):
        where = defined.get(name, [])
        if len(headers) > 1:
            faults.append('%s(%s) is declared in %s%s' % (
                name, ', '.join(parameters), ' and '.join('ui/' + h for h in headers),
                ' (defined in %s)' % ', '.join('ui/' + w for w in where) if where else ''))
            continue
        header = headers[0]
        if not header.startswith('core/') or not where:
            continue
        own = os.path.splitext(header)[0]
        if any(os.path.splitext(w)[0] == own for w in where):
            continue
        faults.append('ui/%s declares %s, which %s defines: another unit\'s source (a unit is Foo.h with Foo.cpp)'
                      % (header, name, ', '.join('ui/' + w for w in where)))
    return faults


def resolve(core, ui, name):
    """The file an include of a ui/core file names, searched as the compiler would for the core:
    next to the including file first, then from the ui folder (core/..., controls/...)."""
    for base in (core, ui):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def strongly_connected(graph):
    """Tarjan's algorithm, iterative: the components of the graph, each a sorted list."""
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = [0]
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            advanced = False
            for target in edges:
                if target not in index:
                    index[target] = low[target] = counter[0]
                    counter[0] += 1
                    stack.append(target)
                    on_stack.add(target)
                    work.append((target, iter(sorted(graph[target]))))
                    advanced = True
                    break
                if target in on_stack:
                    low[node] = min(low[node], index[target])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                out.append(sorted(component))
    return out


def check(ui):
    core = os.path.join(ui, 'core')
    controls = os.path.join(ui, 'controls')
    if not os.path.isdir(core):
        return ['no folder %s' % core]
    faults = []
    graph = {}
    # (from unit, to unit) -> the include lines that make the edge
    reasons = {}
    for name in sorted(os.listdir(core)):
        path = os.path.join(core, name)
        if not name.endswith(SOURCE_SUFFIXES) or not os.path.isfile(path):
            continue
        unit = unit_of(name)
        graph.setdefault(unit, set())
        for included in read_includes(path):
            target = resolve(core, ui, included)
            if target is None:
                continue  # a system or third-party header
            if os.path.commonpath([target, controls]) == controls:
                faults.append('ui/core/%s includes a control header: "%s"' % (name, included))
                continue
            if os.path.dirname(target) != core:
                continue
            other = unit_of(target)
            if other == unit:
                continue
            graph[unit].add(other)
            graph.setdefault(other, set())
            reasons.setdefault((unit, other), []).append('%s includes "%s"' % (name, included))
    for component in strongly_connected(graph):
        if len(component) < 2:
            continue
        members = set(component)
        lines = ['include circle in ui/core between %s:' % ', '.join(component)]
        for (source, target), why in sorted(reasons.items()):
            if source in members and target in members:
                lines.append('    %s -> %s (%s)' % (source, target, '; '.join(why)))
        faults.append('\n'.join(lines))
    faults += check_declarations(ui)
    return faults


def main(argv):
    ui = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'ui')
    faults = check(os.path.abspath(ui))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print('ui/core: no include circle, no control header, every function declared once and in its unit')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
