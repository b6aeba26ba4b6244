#!/usr/bin/env python3
"""Makes the JavaScript library that carries the page's audio worklet inside the program.

Usage: make_worklet_library.py OUTPUT.js PROCESSOR.js SPEAKER.wasm

OUTPUT.js defines $MisteroWorklet for emscripten's --js-library: the processor's source as a
string, from which a page opened from disk (which can load no file) makes the worklet's module
as a data: address, and the speaker's WebAssembly module in base64, which every page compiles
from there; the served site loads the processor from its own file, as its policy asks.
"""
import base64
import json
import pathlib
import sys


def main(output, processor, wasm):
    code = pathlib.Path(processor).read_text(encoding='utf-8')
    module = base64.b64encode(pathlib.Path(wasm).read_bytes()).decode()
    text = ('// Made by tools/web/make_worklet_library.py: the page\'s audio worklet.\n'
            'mergeInto(LibraryManager.library, {\n'
            f'  $MisteroWorklet: {{code: {json.dumps(code)}, wasm: {json.dumps(module)}}},\n'
            '});\n')
    if '{{{' in text:
        sys.exit(f'make_worklet_library.py: {processor} may not hold "{{{{{{"')
    pathlib.Path(output).write_text(text, encoding='utf-8')


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
