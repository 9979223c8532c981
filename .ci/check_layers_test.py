#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plants each kind of violation in a copy of the layers and checks that
check_layers.py finds it, and that the copy passes without one.

usage: check_layers_test.py [ROOT]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# What is added to the end of each file (made when it is not there), and what a line
# of the check's output must then say: one piece, or pieces in their order.
PLANTED = [
    ({'convert/configuration.cc': '#include <textio/connection.h>\n'},
     'includes textio/connection.h, which is not textio\'s interface'),
    ({'convert/configuration.cc': '#include "../textio/internal/copy_bytes.h"\n'},
     'includes textio/internal/copy_bytes.h, which is not textio\'s interface'),
    ({'convert/configuration.cc': '#define PLANTED_HEADER "textio/connection.h"\n'
      '#include PLANTED_HEADER\n'}, 'includes through a macro'),
    ({'convert/configuration.cc': 'namespace planted = textio::inter\\\nnal;\n'},
     'names internal'),
    ({'convert/configuration.cc': 'const char* plantedOpen = "/*"; '
      'using PlantedCursor = textio::ListCursor; const char* plantedClose = "*/";\n'},
     'names ListCursor'),
    ({'convert/configuration.cc': 'const char* plantedAddress = "http://x"; '
      'using PlantedCursor = textio::ListCursor;\n'}, 'names ListCursor'),
    ({'convert/configuration.cc': 'auto plantedForms = &ClassifyForms;\n'},
     'names ClassifyForms'),
    ({'convert/configuration.cc': "const char plantedQuote = '\"'; "
      'using PlantedCopy = decltype(&CopyWithSlack);\n'}, 'names CopyWithSlack'),
    ({'convert/configuration.cc': '#include "textio/testing/fake_platform.h"\n'},
     'includes textio/testing/fake_platform.h, which is not textio\'s interface'),
    ({'textio/include/textio/fixed_text.h': '#include "text_io.h"\n'},
     'modules that include each other'),
    ({'textio/include/textio/fixed_text.h': '#include <textio/text_io.h>\n'},
     'modules that include each other'),
    ({'textio/include/textio/fixed_text.h': '%:include "text_io.h"\n'},
     'modules that include each other'),
    ({'textio/include/textio/line.h': '#include "textio/internal/byte_classes.h"\n'},
     ('textio/include/textio/line.h',
      ' includes textio/internal/byte_classes.h: the interface includes nothing')),
    # The digraph of #.
    ({'convert/dialogue.cc': '%:include "../textio/transfer.h"\n'
      'auto plantedWrite = &textio::WriteAll;\n'},
     ('convert/dialogue.cc',
      ' includes textio/transfer.h, which is not textio\'s interface')),
    # Files that only the compiler reads: a fragment, and a header of another extension
    # whose include climbs out of the interface folder.
    ({'convert/planted_table.inc': '#include "../textio/device_names.h"\n',
      'convert/configuration.cc': '#include "planted_table.inc"\n'},
     'convert/planted_table.inc includes textio/device_names.h, which is not textio\'s '
     'interface'),
    ({'convert/planted_output.hpp': '#include <textio/../../ordered_platform.h>\n',
      'convert/line_output.cc': '#include "planted_output.hpp"\n'},
     'convert/planted_output.hpp includes textio/ordered_platform.h, which is not'),
    # Through headers of neither layer: what a test may not include, and a test helper
    # reached from a production file.
    ({'tests/planted_screen.h': '#pragma once\n#include "textio/in_place_text.h"\n',
      'convert/dialogue_test.cc': '#include "tests/planted_screen.h"\n'},
     'convert/dialogue_test.cc includes textio/in_place_text.h, which is not textio\'s '
     'interface (through tests/planted_screen.h)'),
    ({'tests/planted_fake.h':
      '#pragma once\n#include "../textio/testing/fake_platform.h"\n',
      'convert/configuration.cc': '#include "../tests/planted_fake.h"\n'},
     'convert/configuration.cc includes textio/testing/fake_platform.h, which is not '
     'textio\'s interface (through tests/planted_fake.h)'),
    # After a raw string literal whose lines hold the start of a comment.
    ({'convert/configuration.cc': 'const char* plantedPattern = R"(\n/*)";\n'
      '#include "../textio/file_stream.h"\n// */\n'},
     ('convert/configuration.cc', ' includes textio/file_stream.h, which is not')),
    ({'convert/configuration.cc': 'const char* plantedPattern = R"(\n/*)";\n'
      'using PlantedCopy = decltype(&CopyWithSlack);\n// */\n'}, 'names CopyWithSlack'),
    # A file whose includes the compiler cannot read fails, rather than passes unread.
    ({'convert/configuration.cc': '#include "planted_missing.h"\n'},
     'convert/configuration.cc: the compiler cannot read its includes'),
    # Names in a file that only the compiler reads.
    ({'convert/planted_names.inc': 'using PlantedCopy = decltype(&CopyWithSlack);\n',
      'convert/configuration.cc': '#include "planted_names.inc"\n'},
     'convert/planted_names.inc:1 names CopyWithSlack'),
    # batch/ keeps to textio's interface as convert/ does, though the build gives it ROOT,
    # where textio's own headers compile by their names.
    ({'batch/record.cc': '#include "textio/line_reader.h"\n'},
     ('batch/record.cc:', ' includes textio/line_reader.h, which is not textio\'s interface')),
    ({'batch/output_file.h': '#include "../textio/stream_buffer.h"\n'},
     ('batch/output_file.h:',
      ' includes textio/stream_buffer.h, which is not textio\'s interface')),
    ({'batch/planted_rows.inc': '#include <textio/../../internal/copy_bytes.h>\n',
      'batch/batch.cc': '#include "planted_rows.inc"\n'},
     'batch/planted_rows.inc includes textio/internal/copy_bytes.h, which is not textio\'s '
     'interface'),
    ({'tests/planted_rows.h': '#pragma once\n#include "textio/channels.h"\n',
      'batch/batch.cc': '#include "tests/planted_rows.h"\n'},
     'batch/batch.cc includes textio/channels.h, which is not textio\'s interface '
     '(through tests/planted_rows.h)'),
    ({'batch/record.cc': '#include "textio/testing/owned_line.h"\n'},
     ('batch/record.cc:',
      ' includes textio/testing/owned_line.h, which is not textio\'s interface')),
    ({'batch/options.cc': 'namespace planted = textio::internal;\n'},
     ('batch/options.cc:', ' names internal')),
    ({'batch/utf8.cc': 'using PlantedCopy = decltype(&CopyWithSlack);\n'},
     ('batch/utf8.cc:', ' names CopyWithSlack')),
    ({'batch/utf8.h': '#include "batch/record.h"\n'},
     ('modules that include each other: ', 'batch/utf8')),
    # No layer includes one above it: by name, by a relative path, through a file of no
    # layer as the compiler and as the text reads it, and from the interface.
    ({'convert/configuration.cc': '#include "batch/options.h"\n'},
     ('convert/configuration.cc:',
      ' includes batch/options.h, which is of batch/, a layer above convert/')),
    ({'textio/channels.cc': '#include "../batch/utf8.h"\n'},
     ('textio/channels.cc:', ' includes batch/utf8.h, which is of batch/, a layer above '
      'textio/')),
    ({'tests/planted_rows.h': '#pragma once\n#include "batch/record.h"\n',
      'convert/line_output.cc': '#include "../tests/planted_rows.h"\n'},
     'convert/line_output.cc includes batch/record.h, which is of batch/, a layer above '
     'convert/ (through tests/planted_rows.h)'),
    ({'tests/planted_rows.h': '#pragma once\n#include "batch/record.h"\n',
      'textio/transfer.cc': '#include "tests/planted_rows.h"\n'},
     ('textio/transfer.cc:', ' includes batch/record.h, which is of batch/, a layer above '
      'textio/ (through tests/planted_rows.h)')),
    ({'textio/include/textio/platform.h': '#include "convert/program_channels.h"\n'},
     ('textio/include/textio/platform.h',
      ' includes convert/program_channels.h, which is of convert/, a layer above textio/')),
]


def run_check(root):
    result = subprocess.run([sys.executable, os.path.join(HERE, 'check_layers.py'), root],
                            capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def copy_layers(source, target):
    # With tests/, whose headers convert/'s tests include.
    for layer in ('textio', 'convert', 'batch', 'tests'):
        shutil.copytree(os.path.join(source, layer), os.path.join(target, layer))


def says(output, expected):
    """Whether a line of `output` holds the expected piece, or each of the pieces in
    their order."""
    pieces = (expected,) if isinstance(expected, str) else expected
    pattern = '.*'.join(map(re.escape, pieces))
    return any(re.search(pattern, line) for line in output.splitlines())


def main():
    source = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        clean = os.path.join(scratch, 'clean')
        copy_layers(source, clean)
        status, output = run_check(clean)
        if status != 0:
            failures.append(f'the layers as they are fail the check:\n{output}')
        for number, (planted, expected) in enumerate(PLANTED, 1):
            root = os.path.join(scratch, str(number))
            copy_layers(source, root)
            for name, text in planted.items():
                with open(os.path.join(root, name), 'a', encoding='utf-8') as f:
                    f.write(text)
            status, output = run_check(root)
            if status != 1 or not says(output, expected):
                failures.append(f'{planted!r}: exit {status}, '
                                f'expected {expected!r}, got:\n{output}')
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f'each of {len(PLANTED)} planted violations fails the layer check')
    return 0


if __name__ == '__main__':
    sys.exit(main())
