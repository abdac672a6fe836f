#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

#include <optional>

// The small database routines that the module's windows share. Each runs one statement on
// "Data_Base" in a statement object of its own.

// The server's date and time, in days since 30 December 1899.
double GetDataHoraServidor();

// The session's company code as an integer variant; a session without company reads as 0.
QVariant GetEmpresaPadrao();

// The company's name with a-z in capitals (other letters unchanged); "<Todas>" for 0 or less,
// without asking the server; empty when no company has the code.
QString GetNomeEmpresa(double codigo_empresa);

// The logo of the session's company, or nothing. Never fails: any error gives nothing.
std::optional<QImage> GetLogotipoEmpresa();

// COLUMN of the first row of TABLE whose KEY_COLUMN equals KEY (bound, never written into the
// statement), with EXTRA as a further condition when not empty; null when no row matches.
// Table, column, key column and condition are the caller's fixed texts.
QVariant GetValorCampo(const QString& table, const QString& column, const QString& keyColumn,
    const QString& extraCondition, const QVariant& key);

// The hand-over rows that the host left in the session table, one "NAME=value" line each ended
// by carriage return and line feed, in the order of n_value; the rows are deleted.
QString GetParametrosSessao();
