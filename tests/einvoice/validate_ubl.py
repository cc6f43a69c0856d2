#!/usr/bin/python3
"""Writes the table of UBL invoices and validates each against the UBL 2.1 schema and the EN 16931 and
Peppol BIS Billing 3.0 rules (the published XSLT, run with Saxon-HE: one JVM per stylesheet for the
whole folder). Any schema error or fatal assertion fails.

usage: validate_ubl.py SERVICES_TEST_BINARY FIXTURES_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys
from pathlib import Path

from lxml import etree

SAXON = ["java", "-cp", "/usr/share/java/Saxon-HE.jar", "net.sf.saxon.Transform"]
SVRL = "{http://purl.oclc.org/dsdl/svrl}"
TABLE = "Invoices/UblTable.*"


def write_samples(binary: str, folder: Path) -> list[Path]:
    env = dict(os.environ, TALLIO_EINVOICE_SAMPLES=str(folder))
    subprocess.run([binary, f"--gtest_filter={TABLE}"], env=env, check=True, stdout=subprocess.DEVNULL)
    samples = sorted(folder.glob("*.xml"))
    if not samples:
        sys.exit("the table wrote no invoice")
    return samples


def schema_errors(fixtures: Path, samples: list[Path]) -> list[str]:
    schemas = {
        root: etree.XMLSchema(etree.parse(str(fixtures / "ubl-2.1" / "maindoc" / f"UBL-{root}-2.1.xsd")))
        for root in ("Invoice", "CreditNote")
    }
    errors = []
    for sample in samples:
        document = etree.parse(str(sample))
        schema = schemas.get(etree.QName(document.getroot()).localname)
        if schema is None:
            errors.append(f"{sample.name}: root {document.getroot().tag} is neither an Invoice nor a CreditNote")
        elif not schema.validate(document):
            errors.extend(f"{sample.name}: {e.line}: {e.message}" for e in schema.error_log)
    return errors


def fatal_assertions(stylesheet: Path, samples_dir: Path, out_dir: Path) -> list[str]:
    out_dir.mkdir()
    subprocess.run(SAXON + [f"-s:{samples_dir}", f"-o:{out_dir}", f"-xsl:{stylesheet}"], check=True)
    findings = []
    for report in sorted(out_dir.glob("*.xml")):
        for failed in etree.parse(str(report)).iter(f"{SVRL}failed-assert", f"{SVRL}successful-report"):
            flag = failed.get("flag", "fatal")
            if flag == "fatal":
                text = " ".join(failed.findtext(f"{SVRL}text", "").split())
                findings.append(f"{report.name}: {failed.get('id')} at {failed.get('location')}: {text}")
    return findings


def main() -> None:
    binary, fixtures, work = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    shutil.rmtree(work, ignore_errors=True)
    samples_dir = work / "samples"
    samples = write_samples(binary, samples_dir)
    problems = schema_errors(fixtures, samples)
    for name in ("EN16931-UBL-validation.xslt", "PEPPOL-EN16931-UBL.xslt"):
        problems += fatal_assertions(fixtures / "schematron" / name, samples_dir, work / name.removesuffix(".xslt"))
    for problem in problems:
        print(problem)
    print(f"{len(samples)} UBL invoices, {len(problems)} errors")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
