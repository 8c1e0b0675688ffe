#!/usr/bin/env python3
"""Self-test of check_includes.py on small trees written for each case."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402


def write_tree(root, files):
    """Each file is a list of the quoted includes it has, or its whole text (after a first line
    that includes windows.h)."""
    for name, content in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if not isinstance(content, str):
            content = ''.join('#include "%s"\n' % i for i in content)
        content = '#pragma once\n#include <windows.h>\n' + content
        with open(path, 'w', encoding='utf-8') as handle:
            handle.write(content)


class CheckIncludesTest(unittest.TestCase):
    # name, files (path under ui/ -> the quoted includes or the text), what a fault names (None: no fault)
    CASES = [
        ('layers downward pass',
         {'core/A.h': [], 'core/A.cpp': ['A.h'], 'core/B.h': ['A.h'], 'core/B.cpp': ['B.h', 'A.h'],
          'controls/C.cpp': ['core/B.h']},
         None),
        ('a header and its source are one unit',
         {'core/A.h': [], 'core/A.cpp': ['A.h']},
         None),
        ('two units through their sources',
         {'core/A.h': [], 'core/A.cpp': ['A.h', 'B.h'], 'core/B.h': [], 'core/B.cpp': ['B.h', 'A.h']},
         'between A, B'),
        ('a circle through a third unit and a header',
         {'core/A.h': ['B.h'], 'core/B.h': [], 'core/B.cpp': ['C.h'], 'core/C.h': [], 'core/C.cpp': ['A.h'],
          'core/D.h': ['A.h']},
         'between A, B, C'),
        ('the prefixed form counts too',
         {'core/A.h': [], 'core/A.cpp': ['core/B.h'], 'core/B.h': [], 'core/B.cpp': ['A.h']},
         'between A, B'),
        ('the core includes a control',
         {'core/A.cpp': ['controls/C.h'], 'controls/C.h': []},
         'control header'),
        ('the core reaches a control by a relative path',
         {'core/A.cpp': ['../controls/C.h'], 'controls/C.h': []},
         'control header'),
        ('an include in a comment is not an include',
         {'core/A.h': '// #include "B.h"\n/* #include "B.h"\n */\n', 'core/B.h': ['A.h']},
         None),

        # Declarations: a header's functions belong to its own source, and each is declared once.
        ('a header without a source declares what another unit defines',
         {'core/Init.h': 'extern "C" {\nvoid Start(HMODULE module);\n}\n',
          'core/Services.h': 'void Trace(const wchar_t* format, ...);\n',
          'core/Services.cpp': '#include "Services.h"\n#include "Init.h"\n'
                               'namespace services::detail {\nvoid Count() {}\n}\n'
                               'void Trace(const wchar_t* format, ...) {}\nvoid Start(HMODULE module) { Trace(L""); }\n'},
         'ui/core/Init.h declares Start, which ui/core/Services.cpp defines'),
        ('a header whose functions its own source defines',
         {'core/A.h': 'namespace a {\n[[nodiscard]] int Twice(int x);\nnamespace b { void Reset(); }\n}\n'
                      'extern "C" BOOL __cdecl Exported(LPCWSTR name);\n',
          'core/A.cpp': '#include "A.h"\nint a::Twice(int x) { return 2 * x; }\n'
                        'namespace a::b {\nvoid Reset() {}\n}\nextern "C" BOOL __cdecl Exported(LPCWSTR) { return 0; }\n'},
         None),
        ('inline, template, static and class members are not placed',
         {'core/H.h': 'inline int Twice(int x) {\n    return 2 * x;\n}\n'
                      'template <class T>\nT Same(T value);\nconstexpr int Three() { return 3; }\n'
                      'class Box {\npublic:\n    void Open();\n    int Size() const { return 0; }\n'
                      '    friend void Peek(Box& box);\n};\n'
                      'struct Hooks {\n    void (*run)(int count);\n};\n'
                      '#define DECLARE_RUN \\\n    void Run();\n'
                      'void Hidden();\nvoid Quiet();\n',
          'core/B.cpp': 'void Box::Open() {}\ntemplate <class T>\nT Same(T value) { return value; }\n'
                        'void Peek(Box& box) {}\nvoid Run() {}\nnamespace {\nvoid Hidden() {}\n}\nstatic void Quiet() {}\n'},
         None),
        ('one function declared in two headers',
         {'core/A.h': 'HRESULT Call(IUnknown* self, DISPID member, VARIANT* result);\n',
          'core/A.cpp': '#include "A.h"\nHRESULT Call(IUnknown* self, DISPID member, VARIANT* result) { return 0; }\n',
          'core/B.h': '// Calls through the object (A.cpp).\nHRESULT Call(IUnknown* object, DISPID id, VARIANT* out = nullptr);\n',
          'core/B.cpp': '#include "B.h"\n'},
         'Call(IUnknown*, DISPID, VARIANT*) is declared in ui/core/A.h and ui/core/B.h'),
        ('overloads and namespaces make different functions',
         {'core/A.h': 'void Draw(int count);\nnamespace a { void Reset(); }\n',
          'core/A.cpp': 'void Draw(int count) {}\nnamespace a { void Reset() {} }\n',
          'core/B.h': 'void Draw(const wchar_t* text, int count = -1);\nnamespace b { void Reset(); }\n',
          'core/B.cpp': 'void Draw(const wchar_t* text, int count) {}\nvoid b::Reset() {}\n'},
         None),
        ('a control header repeats a core declaration',
         {'core/A.h': 'UINT TakeId();\n', 'core/A.cpp': 'UINT TakeId() { return 1; }\n',
          'controls/C.h': 'UINT TakeId();\n'},
         'ui/controls/C.h'),
        ('initialisers, lambdas and literals do not hide the next definition',
         {'core/Late.h': 'namespace late {\nvoid Late(int when);\n}\n',
          'core/Other.h': 'class Widget {\npublic:\n    explicit Widget(int a);\n};\n',
          'core/Other.cpp': '#include "Other.h"\n'
                            'Widget::Widget(int a) : a_(a), b_{a} {\n    if (a) { a_ = 1; }\n}\n'
                            'namespace {\nauto kTwice = [](int x) { return 2 * x; };\n'
                            'const int kTable[] = {1, 2};\nconst wchar_t kOpen = L\'{\';\n'
                            'const wchar_t* kText = L"{ void Late(int when) {";\n}\n'
                            'namespace late {\nvoid Late(int when) {}\n}\n'},
         'ui/core/Late.h declares late::Late, which ui/core/Other.cpp defines'),
        ('a declaration in a comment or a text declares nothing',
         {'core/A.h': '// void Ghost();\n/* void Ghost(); */\n#define GHOST "void Ghost();"\n',
          'core/B.cpp': 'void Ghost() {}\n'},
         None),
    ]

    def test_cases(self):
        for name, files, fault in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, files)
                faults = check_includes.check(root)
                if fault is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(fault, faults[0])


if __name__ == '__main__':
    unittest.main()
