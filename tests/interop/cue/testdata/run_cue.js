// node run_cue.js PACKAGE COMMAND FORMAT FILE...
//
// Runs `cue COMMAND FILE --out FORMAT` on each file in one process, since starting is what takes long, and
// prints a JSON list of {code, stdout, stderr}.
const Module = require('module');

// The package loads memfs, which it needs only in a browser and does not bring along.
const load = Module._load;
Module._load = (name, ...rest) => (name === 'memfs' ? {} : load(name, ...rest));

const [folder, command, format, ...files] = process.argv.slice(2);
const cue = require(folder).default;

(async () => {
  const results = [];
  for (const file of files) results.push(await cue(command, [file], { '--out': format }));
  console.log(JSON.stringify(results));
})();
