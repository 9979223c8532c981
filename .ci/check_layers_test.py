#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plants each kind of violation in a copy of the layers and checks that
check_layers.py finds it, and that the copy passes without one.

usage: check_layers_test.py [ROOT]
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# A file, what is added to its end, and what the check must then say.
PLANTED = [
    ('convert/configuration.cc', '#include <textio/connection.h>\n',
     'includes textio/connection.h, which is not textio\'s interface'),
    ('convert/configuration.cc', '#include "../textio/internal/copy_bytes.h"\n',
     'includes textio/internal/copy_bytes.h, which is not textio\'s interface'),
    ('convert/configuration.cc', '#define PLANTED_HEADER "textio/connection.h"\n'
     '#include PLANTED_HEADER\n', 'includes through a macro'),
    ('convert/configuration.cc', 'namespace planted = textio::inter\\\nnal;\n',
     'names internal'),
    ('convert/configuration.cc', 'const char* plantedOpen = "/*"; '
     'using PlantedWalker = textio::MarkWalker; const char* plantedClose = "*/";\n',
     'names MarkWalker'),
    ('convert/configuration.cc', 'const char* plantedAddress = "http://x"; '
     'using PlantedWalker = textio::MarkWalker;\n', 'names MarkWalker'),
    ('convert/configuration.cc', 'auto plantedForms = &ClassifyForms;\n',
     'names ClassifyForms'),
    ('convert/configuration.cc', "const char plantedQuote = '\"'; "
     'using PlantedCopy = decltype(&CopyWithSlack);\n', 'names CopyWithSlack'),
    ('convert/configuration.cc', '#include "textio/testing/fake_platform.h"\n',
     'includes textio/testing/fake_platform.h, which is not textio\'s interface'),
    ('textio/include/textio/fixed_text.h', '#include "text_io.h"\n',
     'modules that include each other'),
    ('textio/include/textio/fixed_text.h', '#include <textio/text_io.h>\n',
     'modules that include each other'),
    ('textio/include/textio/line.h', '#include "textio/internal/byte_classes.h"\n',
     'textio/include/textio/line.h:'),
]


def run_check(root):
    result = subprocess.run([sys.executable, os.path.join(HERE, 'check_layers.py'), root],
                            capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def copy_layers(source, target):
    for layer in ('textio', 'convert'):
        shutil.copytree(os.path.join(source, layer), os.path.join(target, layer))


def main():
    source = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        clean = os.path.join(scratch, 'clean')
        copy_layers(source, clean)
        status, output = run_check(clean)
        if status != 0:
            failures.append(f'the layers as they are fail the check:\n{output}')
        for number, (name, planted, expected) in enumerate(PLANTED, 1):
            root = os.path.join(scratch, str(number))
            copy_layers(source, root)
            with open(os.path.join(root, name), 'a', encoding='utf-8') as f:
                f.write(planted)
            status, output = run_check(root)
            if status != 1 or expected not in output:
                failures.append(f'{name} with {planted!r}: exit {status}, '
                                f'expected "{expected}", got:\n{output}')
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f'each of {len(PLANTED)} planted violations fails the layer check')
    return 0


if __name__ == '__main__':
    sys.exit(main())
