// Validates one glTF or GLB file with the Khronos glTF validator and prints its counts and
// messages: "errors N warnings N infos N", then one line per message.
// Usage: node validate_gltf.js VALIDATOR_DIR FILE
const fs = require('fs');
const path = require('path');
const validator = require(path.join(process.argv[2], 'node_modules', 'gltf-validator'));
const file = process.argv[3];
validator
  .validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    externalResourceFunction: (uri) => Promise.reject(new Error('no external resource ' + uri)),
  })
  .then((report) => {
    const issues = report.issues;
    console.log(`errors ${issues.numErrors} warnings ${issues.numWarnings} infos ${issues.numInfos}`);
    for (const m of issues.messages) console.log(`${m.severity} ${m.code} ${m.pointer || ''} ${m.message}`);
  })
  .catch((error) => {
    console.log('validator failed: ' + error);
    process.exit(1);
  });
