// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Builds and signs one pass with passkit-generator from the files of a pass that tessera made
// (pass.json and the six pictures in FOLDER), with an RSA signing certificate, and writes it to OUT.
//   node make-pass.js FOLDER CERT.pem KEY.pem CA.pem OUT.pkpass
// passkit-generator takes finished pictures and signs in-process; it draws nothing.
const fs = require("fs");
const path = require("path");
const { PKPass } = require("passkit-generator");

const [folder, cert, key, ca, out] = process.argv.slice(2);
const names = ["pass.json", "icon.png", "icon@2x.png", "icon@3x.png", "strip.png", "strip@2x.png", "strip@3x.png"];
const files = Object.fromEntries(names.map((name) => [name, fs.readFileSync(path.join(folder, name))]));

const pass = new PKPass(files, {
  wwdr: fs.readFileSync(ca),
  signerCert: fs.readFileSync(cert),
  signerKey: fs.readFileSync(key),
});
fs.writeFileSync(out, pass.getAsBuffer());
