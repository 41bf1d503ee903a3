#!/usr/bin/env python3
"""Finds the sources of a unity build that compile only beside their batch neighbours.

A unity batch compiles its .cpp files one after the other in one translation unit, so a file can
use a name that only an earlier file of its batch included, and a plain configure (each file on its
own) then stops there. Compiling every file alone costs CI as much as a second build; this check
compiles alone only the files that may be hiding such a use: those that name something declared
in a header that an earlier file of their batch reached and they do not (or in an earlier file
itself). Includes are followed through the build's own include folders, as the preprocessor would,
but without judging #if, so a file is taken to reach at least what it reaches.

    scripts/own-includes-check.py BUILD_DIR [--jobs N] [--all]

BUILD_DIR is a unity build (scripts/build.sh turns the batches on). --all compiles every file of
every batch alone, for a full check. Exits 1 and shows the compiler's errors when a file does not
compile on its own.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
UNITY_ENTRY = re.compile(r'^#include "([^"]+)"', re.M)
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\((?:.|\n)*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                             re.S)
# A name as a file uses it on its own: not a member reached through an object (a.b, p->b).
IDENTIFIER = re.compile(r'(?<![\w.>])(?<!->)[A-Za-z_]\w*\b')
# What a header declares at namespace scope, as this tree and Qt's headers write it: types,
# aliases and macros anywhere; functions and variables where they start a line (a member, indented,
# is reached through its class and needs no include of its own).
DECLARED = [
    re.compile(r'\b(?:class|struct|union|enum(?:[ \t]+class)?)[ \t]+'
               r'(?:\w+_EXPORT[ \t]+|Q_DECL_\w+[ \t]+|\[\[[^\]]*\]\][ \t]*)*([A-Za-z_]\w*)'),
    re.compile(r'\busing[ \t]+([A-Za-z_]\w*)[ \t]*='),
    re.compile(r'^[ \t]*#[ \t]*define[ \t]+([A-Za-z_]\w*)', re.M),
]
# Functions and variables of this tree's own headers, which do not indent a namespace's contents.
# (Qt's own are its types and macros: its few free functions come with the precompiled header.)
DECLARED_AT_LINE_START = re.compile(
    r'^(?!namespace\b|return\b|using\b|typedef\b|template\b|else\b|case\b|public\b|private\b|protected\b)'
    r'(?:[\w:<>,\*&]+[ \t]+)+?[\*&]*([A-Za-z_]\w*)[ \t]*(?:\(|\{|=|;|\[)', re.M)
# A class or struct the header defines, and one it only declares ahead ("class AppButton;"): a file
# that calls a function returning such a type needs the definition, though it never names it.
# Qt writes the brace of a class on the line after its name ("class Q_GUI_EXPORT QPainter\n{").
DEFINED_TYPE = re.compile(r'\b(?:class|struct)[ \t]+(?:\w+_EXPORT[ \t]+)?([A-Za-z_]\w*)\s*(?:final\s*)?(?::(?!:)|\{)')
FORWARD_TYPE = re.compile(r'^[ \t]*(?:class|struct)[ \t]+([A-Za-z_]\w*)[ \t]*;', re.M)
# A function that hands out a pointer or reference to a type: "AppButton* cancelButton() const".
RETURNS = re.compile(r'\b([A-Za-z_]\w*)[ \t]*[\*&]+[ \t]*([A-Za-z_]\w*)[ \t]*\(')
ANY_NAME = re.compile(r'\b[A-Za-z_]\w*\b')
# Uses of a class that need its definition, not a declaration ahead: an object of it ("QPainter p(this)",
# "QPainter{"), a temporary, new, sizeof, a member of the class ("QPainter::Antialiasing"), and a
# pointer or reference to it that the file reaches through ("QPainter* p ...; p->drawRect").
COMPLETE_USE = re.compile(r'(?<![\w:])([A-Z]\w*)(?:[ \t]+[A-Za-z_]\w*[ \t]*[(\{;=,)]|[ \t]*[(\{]|::)')
COMPLETE_USE_NEW = re.compile(r'\b(?:new|sizeof[ \t]*\()[ \t]*([A-Z]\w*)')
POINTER_VARIABLE = re.compile(r'(?<![\w:])([A-Z]\w*)[ \t]*(?:const[ \t]*)?[\*&]+[ \t]*([A-Za-z_]\w*)')
NAMESPACE_OPEN = re.compile(r'^namespace[ \t]+([\w:]+)[ \t]*\{', re.M)
USING_NAMESPACE = re.compile(r'\busing[ \t]+namespace[ \t]+(?:zk::)?(?:\w+::)*(\w+)[ \t]*;')
QUALIFIED = re.compile(r'\b(\w+)::([A-Za-z_]\w*)')


def namespace_parts(code):
    """The code in pieces, each with the innermost namespace below zk it stands in ('' for zk)."""
    parts = []
    at = 0
    inner = ''
    for opening in NAMESPACE_OPEN.finditer(code):
        parts.append((inner, code[at:opening.start()]))
        name = opening.group(1).split('::')[-1]
        inner = '' if name == 'zk' else name
        at = opening.end()
    parts.append((inner, code[at:]))
    return parts


# Words of the language and of every file: never a sign of a hidden include.
KEYWORDS = set('''alignas alignof and asm auto bool break case catch char char16_t char32_t char8_t class
co_await co_return co_yield concept const consteval constexpr constinit const_cast continue decltype default
delete do double dynamic_cast else enum explicit export extern false float for friend goto if inline int long
mutable namespace new noexcept not nullptr operator or private protected public register reinterpret_cast
requires return short signed sizeof static static_assert static_cast struct switch template this
thread_local throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while
define include pragma once ifdef ifndef endif elif undef std zk override final'''.split())
# Words that start a declaration of a file's own name, though they are words of the language.
DECLARING = set('auto bool char double float int long short unsigned signed'.split())
# A name the file declares itself (a local, a parameter, a member): a type, then the name.
LOCAL = re.compile(r'\b([A-Za-z_][\w:]*(?:<[^;{}()]*?>)?)[ \t]*[\*&]*[ \t]+[\*&]*([A-Za-z_]\w*)[ \t]*[=\{;,\)\(\[:]')


def compile_command(entry):
    if 'arguments' in entry:
        return list(entry['arguments'])
    return shlex.split(entry['command'])


def include_folders(args):
    quoted, angled, forced = [], [], []
    i = 0
    while i < len(args):
        a = args[i]
        for flag, into in (('-I', quoted), ('-isystem', angled), ('-iquote', quoted), ('-include', forced)):
            if a == flag and i + 1 < len(args):
                into.append(args[i + 1])
                i += 1
                break
            if a.startswith(flag) and len(a) > len(flag) and flag != '-include':
                into.append(a[len(flag):])
                break
        i += 1
    return quoted, quoted + angled, forced


class Tree:
    """Include closures and declared names, computed once per file."""

    def __init__(self):
        self.texts = {}
        self.direct = {}
        self.found = {}
        self.closures = {}
        self.names = {}
        self.types = {}
        self.complete = {}

    def text(self, path):
        if path not in self.texts:
            try:
                with open(path, encoding='utf-8', errors='replace') as f:
                    self.texts[path] = f.read()
            except OSError:
                self.texts[path] = ''
        return self.texts[path]

    def resolve(self, spelled, kind, here, quoted, angled):
        key = (spelled, kind, here if kind == '"' else '', quoted, angled)
        if key not in self.found:
            folders = ([here] + list(quoted) if kind == '"' else []) + list(angled)
            self.found[key] = None
            for folder in folders:
                candidate = os.path.join(folder, spelled)
                if os.path.isfile(candidate):
                    self.found[key] = os.path.realpath(candidate)
                    break
        return self.found[key]

    def includes(self, path, quoted, angled):
        key = (path, quoted, angled)
        if key not in self.direct:
            here = os.path.dirname(path)
            out = []
            for kind, spelled in INCLUDE.findall(self.text(path)):
                found = self.resolve(spelled, kind, here, quoted, angled)
                if found:
                    out.append(found)
            self.direct[key] = out
        return self.direct[key]

    def closure(self, path, quoted, angled):
        """Every file path reaches through its includes, path itself included."""
        key = (path, quoted, angled)
        if key in self.closures:
            return self.closures[key]
        seen = {path}
        todo = [path]
        while todo:
            current = todo.pop()
            known = self.closures.get((current, quoted, angled))
            if known is not None and current != path:
                seen |= known
                continue
            for found in self.includes(current, quoted, angled):
                if found not in seen:
                    seen.add(found)
                    todo.append(found)
        self.closures[key] = frozenset(seen)
        return self.closures[key]

    def declared(self, path):
        """The names the file declares, each with the inner namespace it stands in below zk ('' for
        zk itself or none): a name of zk::pdf is reached as pdf::row, or by a file of that namespace."""
        if path not in self.names:
            code = COMMENT_OR_TEXT.sub(' ', self.text(path))
            found = set()
            own = not path.startswith('/usr/')
            # This tree opens and closes its namespaces at the start of a line.
            for inner, part in namespace_parts(code) if own else [('', code)]:
                names = set()
                for pattern in DECLARED:
                    names.update(m for m in pattern.findall(part) if isinstance(m, str))
                if own:
                    names.update(DECLARED_AT_LINE_START.findall(part))
                found.update((inner, name) for name in names - KEYWORDS)
            self.names[path] = frozenset(found)
        return self.names[path]

    def types_of(self, path):
        """The classes the file defines, those it only declares ahead, and its functions that hand
        out a pointer or reference to one of the latter, by name."""
        if path not in self.types:
            code = COMMENT_OR_TEXT.sub(' ', self.text(path))
            ahead = frozenset(FORWARD_TYPE.findall(code))
            handing = {}
            for kind, function in RETURNS.findall(code):
                if kind in ahead:
                    handing.setdefault(function, set()).add(kind)
            self.types[path] = (frozenset(DEFINED_TYPE.findall(code)), ahead, handing)
        return self.types[path]

    def complete_uses(self, path):
        """The class names the file uses where only a definition will do."""
        if path not in self.complete:
            code = COMMENT_OR_TEXT.sub(' ', self.text(path))
            uses = set(COMPLETE_USE.findall(code)) | set(COMPLETE_USE_NEW.findall(code))
            for kind, variable in POINTER_VARIABLE.findall(code):
                if kind not in uses and re.search(r'\b' + variable + r'[ \t]*(?:->|\.)[ \t]*[A-Za-z_]', code):
                    uses.add(kind)
            self.complete[path] = frozenset(uses)
        return self.complete[path]

    def any_names(self, path):
        return set(ANY_NAME.findall(COMMENT_OR_TEXT.sub(' ', self.text(path))))

    def used(self, path):
        """The names the file uses as (namespace, name): unqualified ones as '', and those written
        pdf::row as ('pdf', 'row'); a file inside or using a namespace reaches its names bare."""
        code = COMMENT_OR_TEXT.sub(' ', self.text(path))
        own = {name for kind, name in LOCAL.findall(code) if kind not in KEYWORDS or kind in DECLARING}
        bare = set(IDENTIFIER.findall(code)) - KEYWORDS - own
        opened = {inner for inner, _ in namespace_parts(code)} | set(USING_NAMESPACE.findall(code))
        out = {('', name) for name in bare}
        out |= {(inner, name) for inner in opened if inner for name in bare}
        out |= set(QUALIFIED.findall(code))
        return out


def batches(build_dir):
    with open(os.path.join(build_dir, 'compile_commands.json')) as f:
        entries = json.load(f)
    for entry in entries:
        source = entry['file']
        if '/Unity/' not in source or not source.endswith('.cxx'):
            continue
        with open(source) as f:
            files = UNITY_ENTRY.findall(f.read())
        if files:
            yield entry, files


def suspects(tree, entry, files, everything):
    args = compile_command(entry)
    quoted, angled, forced = include_folders(args)
    quoted, angled = tuple(quoted), tuple(angled)
    forced_reach = set()
    for header in forced:
        forced_reach |= tree.closure(os.path.realpath(header), quoted, angled)
    before = set()
    for position, source in enumerate(files):
        source = os.path.realpath(source)
        reach = tree.closure(source, quoted, angled) | forced_reach
        if position > 0:
            hidden = before - reach
            if everything or hidden:
                visible = set()
                for header in reach:
                    visible |= tree.declared(header)
                offered = set()
                hidden_defined = set()
                for header in hidden:
                    offered |= tree.declared(header)
                    hidden_defined |= tree.types_of(header)[0]
                defined, ahead, handed = set(), set(), set()
                names = None
                for header in reach:
                    d, a, handing = tree.types_of(header)
                    defined |= d
                    ahead |= a
                    # A type the file's own headers only declare ahead, handed out by a function the
                    # file calls (this tree's headers: Qt's declare ahead most of Qt).
                    if handing and not header.startswith('/usr/'):
                        names = names if names is not None else tree.any_names(source)
                        for function in handing.keys() & names:
                            handed |= handing[function]
                # A class the file's headers only declare ahead ("class QPainter;" in qwidget.h) is
                # no more than a name: an object of it needs the definition a neighbour brought in.
                incomplete = (ahead - defined) & hidden_defined & tree.complete_uses(source)
                visible = {(inner, name) for inner, name in visible if name not in incomplete}
                why = {f'{inner}::{name}' if inner else name for inner, name in tree.used(source) & (offered - visible)}
                why |= (handed - defined) & hidden_defined
                if everything or why:
                    yield source, args, why
        before |= reach


def compile_alone(source, args, directory):
    alone = []
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a in ('-o', '-MF', '-MT', '-MQ'):
            skip = True
            continue
        if a in ('-c', '-MD', '-MMD') or a.endswith('.cxx'):
            continue
        alone.append(a)
    run = subprocess.run(alone + ['-fsyntax-only', source], cwd=directory, capture_output=True, text=True)
    return source, run.returncode, run.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('build_dir')
    parser.add_argument('--jobs', type=int, default=os.cpu_count() or 2)
    parser.add_argument('--all', action='store_true')
    parser.add_argument('--list', action='store_true', help='name the files it would compile alone, and why')
    options = parser.parse_args()
    tree = Tree()
    work = []
    total = 0
    for entry, files in batches(options.build_dir):
        total += len(files)
        for source, args, why in suspects(tree, entry, files, options.all):
            if options.list:
                print(source, ' '.join(sorted(why)[:12]))
            work.append((source, args, entry['directory']))
    if options.list:
        print(f'{len(work)} of {total}')
        return 0
    if total == 0:
        print(f'own-includes-check: {options.build_dir} has no unity batches: every file is compiled on its own')
        return 0
    failed = []
    with ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for source, code, errors in pool.map(lambda w: compile_alone(*w), work):
            if code != 0:
                failed.append((source, errors))
    for source, errors in failed:
        print(f'own-includes-check: {source} does not compile on its own (it leans on its unity batch):',
              file=sys.stderr)
        print(errors, file=sys.stderr)
    print(f'own-includes-check: {len(work)} of {total} batched files compiled alone, {len(failed)} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
