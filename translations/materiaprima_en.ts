<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>TF_RReportingMateriaPrima</name>
    <message>
        <source>Reporting Matéria-Prima</source>
        <translation>Raw-Material Reporting</translation>
    </message>
</context>
</TS>
