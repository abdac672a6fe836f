"""Reads a workbook with openpyxl, a reader of its own, and prints what it found as JSON.

Usage: read_xlsx.py FILE.xlsx
Any warning of the reader (a part it had to repair or skip) ends the run with an error.
"""
import json
import sys
import warnings

import openpyxl

warnings.simplefilter("error")
workbook = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in workbook.worksheets:
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            value = cell.value.isoformat() if hasattr(cell.value, "isoformat") else cell.value
            cells[cell.coordinate] = [type(cell.value).__name__, value, cell.number_format]
    widths = {key: dimension.width for key, dimension in sheet.column_dimensions.items() if dimension.customWidth}
    sheets.append({"name": sheet.title, "freeze": sheet.freeze_panes, "filter": sheet.auto_filter.ref,
                   "widths": widths, "cells": cells})
print(json.dumps(sheets, ensure_ascii=False))
