// node validate.mjs FILE...: runs the Khronos glTF validator on each file and exits 1 when any
// file has an error or a warning (infos and hints are printed, not counted).
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(import.meta.url);
let validator;
try {
    validator = require('gltf-validator');
} catch (e) {
    console.error('error: the glTF validator is not installed (run npm ci in tools/validator)');
    process.exit(2);
}

const files = process.argv.slice(2);
if (files.length === 0) {
    console.error('usage: node validate.mjs FILE...');
    process.exit(2);
}
let bad = 0;
for (const file of files) {
    let bytes;
    try {
        bytes = new Uint8Array(await readFile(file));
    } catch (e) {
        console.error(`${file}: cannot read (${e.message})`);
        bad++;
        continue;
    }
    const report = await validator.validateBytes(bytes, {
        uri: path.basename(file),
        maxIssues: 100,
        externalResourceFunction: () => Promise.reject(new Error('no external resources')),
    });
    const { numErrors, numWarnings, numInfos, numHints } = report.issues;
    console.log(`${file}: ${numErrors} errors, ${numWarnings} warnings, ${numInfos} infos, ${numHints} hints`);
    for (const m of report.issues.messages)
        console.log(`  [${['error', 'warning', 'info', 'hint'][m.severity]}] ${m.code} ${m.pointer ?? ''}: ${m.message}`);
    if (numErrors > 0 || numWarnings > 0) bad++;
}
process.exit(bad ? 1 : 0);
