#!/usr/bin/env python3
"""Checks scanhost's JSON or JSON Lines output against its schema.

    check_scan_json.py SCHEMA FILE json|jsonl [interrupted|finished]

A JSON Lines file is turned into the one object that --format json writes
(its rows, then its closing {"scan": ...} line) and checked the same way.
Prints the first problem and exits 1; exits 0 when the output fits.
"""
import json
import sys

import jsonschema


def main():
    schema_path, output_path, kind = sys.argv[1:4]
    expected_end = sys.argv[4] if len(sys.argv) > 4 else None
    with open(schema_path, encoding="utf-8") as handle:
        schema = json.load(handle)
    with open(output_path, encoding="utf-8") as handle:
        text = handle.read()
    if kind == "jsonl":
        lines = text.split("\n")
        if lines[-1] != "":
            print("the last line does not end in a line feed")
            return 1
        objects = [json.loads(line) for line in lines[:-1]]
        if not objects or set(objects[-1]) != {"scan"}:
            print("the last line is not the {\"scan\": ...} object")
            return 1
        if any("scan" in each for each in objects[:-1]):
            print("a {\"scan\": ...} line before the last")
            return 1
        document = {"rows": objects[:-1], "scan": objects[-1]["scan"]}
    else:
        document = json.loads(text)
    try:
        jsonschema.validate(document, schema)
    except jsonschema.ValidationError as error:
        print("does not fit the schema: %s at %s" % (error.message, list(error.absolute_path)))
        return 1
    if expected_end is not None:
        interrupted = document["scan"]["interrupted"]
        if interrupted != (expected_end == "interrupted"):
            print("interrupted is %s, expected %s" % (json.dumps(interrupted), expected_end))
            return 1
    for row in document["rows"]:
        if list(row["cells"]) != document["scan"].get("columns", list(row["cells"])):
            print("row %s: cells %s, columns %s" % (row["address"], list(row["cells"]),
                                                   document["scan"]["columns"]))
            return 1
    print("ok: %d rows" % len(document["rows"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
