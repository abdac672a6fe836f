<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>QDateEdit</name>
    <message>
        <source>Today</source>
        <translation>Hoje</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
</context>
<context>
    <name>QDataGrid</name>
    <message>
        <source>Delete record?</source>
        <translation>Excluir registro?</translation>
    </message>
</context>
</TS>
