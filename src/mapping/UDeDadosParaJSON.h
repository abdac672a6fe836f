#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mapping {

// The JSON type of a field.
enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

// One mapping from a bank-slip dataset column to a key of the bank-slip API's JSON.
class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(QString ANomeColunaDataSet, QString ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon);

    // The column that supplies the value; empty where no column feeds the key.
    const QString& NomeColunaDataSet() const { return m_nomeColunaDataSet; }
    void setNomeColunaDataSet(const QString& value) { m_nomeColunaDataSet = value; }
    // The JSON key; empty in the lists whose item key is itself the JSON key.
    const QString& NomeColunaAPI() const { return m_nomeColunaAPI; }
    void setNomeColunaAPI(const QString& value) { m_nomeColunaAPI = value; }
    TJSONTipoCampo TipoDoCampoJSON() const { return m_tipoDoCampoJSON; }
    void setTipoDoCampoJSON(TJSONTipoCampo value) { m_tipoDoCampoJSON = value; }

private:
    QString m_nomeColunaDataSet;
    QString m_nomeColunaAPI;
    TJSONTipoCampo m_tipoDoCampoJSON;
};

// An ordered string list whose items own their mapping: items keep their insertion order, and
// keys may repeat (the empty key included).
class MappingList {
public:
    void add(QString key, std::unique_ptr<TDeDadosParaJSON> mapping);

    int count() const { return static_cast<int>(m_items.size()); }
    const QString& key(int index) const { return m_items.at(static_cast<std::size_t>(index)).first; }
    const TDeDadosParaJSON& mapping(int index) const
    {
        return *m_items.at(static_cast<std::size_t>(index)).second;
    }
    // The first item with KEY, or -1.
    int indexOf(const QString& key) const;
    // The mapping of the first item with KEY, or null.
    const TDeDadosParaJSON* find(const QString& key) const;

    // Destroys the mappings in order, then empties the list. BEFOREDESTROY, when given, is called
    // with each mapping first; an error it raises is ignored and the mapping still goes.
    void destroyItems(const std::function<void(const TDeDadosParaJSON&)>& beforeDestroy = {});

private:
    std::vector<std::pair<QString, std::unique_ptr<TDeDadosParaJSON>>> m_items;
};

// The unit's five lists: created by its initialisation when the module loads, destroyed by its
// finalisation when it unloads, null outside that time.
extern MappingList* CamposTitulo;
extern MappingList* CamposTipoImpressao;
extern MappingList* CamposCedente;
extern MappingList* CamposConta;
extern MappingList* CamposConvenio;

namespace UDeDadosParaJSON {

// Runs once, guarded by the unit's counter.
void initialization();
void finalization();

// Called with each mapping before the finalisation destroys it: a fault hook that lets a test
// make one destruction fail.
void setFinalizationProbe(std::function<void(const TDeDadosParaJSON&)> probe);

} // namespace UDeDadosParaJSON

} // namespace mapping
