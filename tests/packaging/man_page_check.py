#!/usr/bin/env python3
"""Checks a manual page against its program.

    man_page_check.py PAGE VERSION [PROGRAM ARGS...]

The page (roff) must render with groff without a single warning, carry the
sections a user looks for and the release VERSION in its footer. Given a
program, the page must name every option that PROGRAM ARGS... --help shows;
and when the help lists commands under "Commands:", the page's COMMANDS
section must describe exactly those commands (each as the first word of a
tagged paragraph). So a command or an option added to the program but not to
its page, or a command left in the page after the program dropped it, fails
the test.

Exit status 0 when all holds, 1 when something does not (each fault on a
line of its own), 2 when the page or the program cannot be run at all.
"""
import os
import re
import subprocess
import sys

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "FILES", "ENVIRONMENT", "EXIT STATUS",
            "EXAMPLES", "SEE ALSO"]
ENVIRONMENT = ["ZAMPLPT1", "NO_COLOR"]
SEE_ALSO = ["lha(1)", "less(1)"]
# A rendered tagged paragraph starts at the page's indent of 7 columns.
TERM = re.compile(r"^ {7}(\S+)")
OPTION = re.compile(r"^--?[a-z][a-z-]*$")


def render(page):
    """The page as plain text, one term per line: no hyphenation, no fill
    breaks inside a tag, no bold or underline."""
    env = dict(os.environ, LC_ALL="C.UTF-8")
    result = subprocess.run(
        ["groff", "-man", "-Tutf8", "-ww", "-rHY=0", "-rLL=300n", "-P-cbou", page],
        capture_output=True, text=True, env=env)
    return result.returncode, result.stdout, result.stderr


def sections(text):
    """Section name -> its lines, for the headings at column 0."""
    found = {}
    current = None
    for line in text.splitlines():
        if line and not line[0].isspace() and line.upper() == line and "(" not in line:
            current = line.strip()
            found[current] = []
        elif current is not None:
            found[current].append(line)
    return found


def help_commands(help_text):
    """The commands of the help's "Commands:" block (None without one) and
    every option the help shows. A command line starts with two blanks;
    "--help, --version" names two options."""
    commands = None
    lines = help_text.splitlines()
    if "Commands:" in lines:
        commands = []
        for line in lines[lines.index("Commands:") + 1:]:
            if not line.strip():
                break
            if re.match(r"^  \S", line):
                for word in line.split("  ")[1].split(","):
                    word = word.strip().split(" ")[0]
                    if word and not word.startswith("-"):
                        commands.append(word)
    options = set()
    for token in help_text.split():
        token = token.strip("[],.;:()\"'").split("=")[0]
        if OPTION.match(token):
            options.add(token)
    return commands, options


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    page, version, program = argv[1], argv[2], argv[3:]
    faults = []
    code, text, warnings = render(page)
    if code != 0 or not text:
        print(f"{page}: groff failed (exit {code}):\n{warnings}", file=sys.stderr)
        return 2
    for warning in warnings.splitlines():
        faults.append(f"groff warns: {warning}")

    found = sections(text)
    for name in SECTIONS:
        if name not in found:
            faults.append(f"the page has no section {name}")
    if "COMMANDS" not in found and "USAGE" not in found:
        faults.append("the page has neither COMMANDS nor USAGE")
    environment = "\n".join(found.get("ENVIRONMENT", []))
    for variable in ENVIRONMENT:
        if not re.search(rf"\b{variable}\b", environment):
            faults.append(f"ENVIRONMENT does not name {variable}")
    see_also = "\n".join(found.get("SEE ALSO", []))
    for reference in SEE_ALSO:
        if reference not in see_also:
            faults.append(f"SEE ALSO does not name {reference}")
    footer = text.rstrip().splitlines()[-1]
    if f"zamp {version}" not in footer:
        faults.append(f"the footer does not show the release \"zamp {version}\": "
                      f"{' '.join(footer.split())}")

    commands = None
    if program:
        result = subprocess.run(program + ["--help"], capture_output=True, text=True)
        if result.returncode != 0 or not result.stdout:
            print(f"{' '.join(program)} --help failed (exit {result.returncode}):\n"
                  f"{result.stdout}{result.stderr}", file=sys.stderr)
            return 2
        commands, options = help_commands(result.stdout)
        name = " ".join(os.path.basename(word) for word in program)
        if commands is not None:
            described = []
            for line in found.get("COMMANDS", []):
                term = TERM.match(line)
                if term and not term.group(1).startswith("-"):
                    described.append(term.group(1))
            if "COMMANDS" not in found:
                faults.append(f"{name} --help lists commands, the page has no section COMMANDS")
            for command in dict.fromkeys(commands):
                if command not in described:
                    faults.append(f"{name} --help lists command \"{command}\" that the page does "
                                  f"not describe under COMMANDS")
            for command in dict.fromkeys(described):
                if command not in commands:
                    faults.append(f"the page describes command \"{command}\" that {name} --help "
                                  f"does not list")
        for option in sorted(options):
            if not re.search(rf"(?<![\w-]){re.escape(option)}(?![\w-])", text):
                faults.append(f"{name} --help shows option {option} that the page does not name")

    for fault in faults:
        print(f"{page}: {fault}")
    if not faults:
        print(f"{page}: renders without warnings; sections, version"
              + (f", the {len(set(commands))} commands of --help" if commands else "")
              + (" and the options of --help" if program else "")
              + " in place")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
