"""Checks winget manifests against winget's JSON schemas, with Debian's python3-jsonschema and
python3-yaml. Dates are read as text, as winget reads them, not as YAML timestamps.

    check_manifests.py <manifest folder> <schema folder, v1.10.0> <the setup program>

Prints one line per manifest and exits with 1 on any fault: a schema violation, manifests that
disagree on the package or its version, or an installer hash that is not the setup's."""
import hashlib
import pathlib
import sys

import jsonschema
import yaml


class TextDates(yaml.SafeLoader):
    pass


# YAML would turn 2026-12-18 into a date; winget's schema, like winget, wants the text.
TextDates.yaml_implicit_resolvers = {
    first: [(tag, regexp) for tag, regexp in resolvers if tag != "tag:yaml.org,2002:timestamp"]
    for first, resolvers in yaml.SafeLoader.yaml_implicit_resolvers.items()
}

folder, schemas, setup = (pathlib.Path(a) for a in sys.argv[1:4])
faults = []
manifests = {}
for path in sorted(folder.glob("*.yaml")):
    manifest = yaml.load(path.read_text(encoding="utf-8"), Loader=TextDates)
    kind = manifest.get("ManifestType")
    schema_file = schemas / f"manifest.{kind}.1.10.0.json"
    if not schema_file.is_file():
        faults.append(f"{path.name}: no schema for ManifestType {kind!r}")
        continue
    schema = yaml.safe_load(schema_file.read_text(encoding="utf-8"))
    errors = sorted(jsonschema.Draft7Validator(schema).iter_errors(manifest), key=str)
    for error in errors:
        faults.append(f"{path.name}: {'/'.join(map(str, error.absolute_path))}: {error.message}")
    manifests[kind] = manifest
    print(f"{path.name}: {kind}, {'valid' if not errors else f'{len(errors)} faults'}")

for kind in ("version", "installer", "defaultLocale"):
    if kind not in manifests:
        faults.append(f"no {kind} manifest")
if len({(m.get("PackageIdentifier"), m.get("PackageVersion")) for m in manifests.values()}) > 1:
    faults.append("the manifests name different packages or versions")
sha = hashlib.sha256(setup.read_bytes()).hexdigest()
for installer in manifests.get("installer", {}).get("Installers", []):
    if installer.get("InstallerSha256", "").lower() != sha:
        faults.append(f"InstallerSha256 {installer.get('InstallerSha256')} is not the setup's {sha}")
for fault in faults:
    print(f"FAIL: {fault}")
sys.exit(1 if faults else 0)
