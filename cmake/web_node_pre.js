// This emscripten picks fetch() for the .wasm whenever the runtime has one, which node 18+
// does, and fetch() cannot read a file path: hand it the bytes from the file system instead.
var Module = typeof Module != 'undefined' ? Module : {};
Module.wasmBinary = require('fs').readFileSync(require('path').join(__dirname, 'pinfall_node.wasm'));
