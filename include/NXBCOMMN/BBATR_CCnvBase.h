// Base of the attribute conversion tables, and the attribute maps they
// keep.
//
// BBATR_CCnvBaseAttrMap<K, V>: a map from a foreign attribute value to a
// Quon one (or back), holding a pointer to its ordered map. The map object
// owns the ordered map: a copy gets an ordered map of its own, and the
// destructor frees it.
//
// Only what the tables share so far is declared here; the conversions
// themselves belong to the converter layer.
#pragma once
#include <windows.h>
#include <map>

template <class K, class V>
class BBATR_CCnvBaseAttrMap {
public:
    BBATR_CCnvBaseAttrMap() : m_pMap(new std::map<K, V>) {}
    BBATR_CCnvBaseAttrMap(const BBATR_CCnvBaseAttrMap& src) : m_pMap(new std::map<K, V>(*src.m_pMap)) {}
    BBATR_CCnvBaseAttrMap& operator=(const BBATR_CCnvBaseAttrMap& src)
    {
        if (this != &src) {
            std::map<K, V>* pCopy = new std::map<K, V>(*src.m_pMap);   // the old map stays if this throws
            delete m_pMap;
            m_pMap = pCopy;
        }
        return *this;
    }
    virtual ~BBATR_CCnvBaseAttrMap() { delete m_pMap; }

    void SetAt(const K& key, const V& value) { (*m_pMap)[key] = value; }
    BOOL Lookup(const K& key, V& value) const
    {
        auto it = m_pMap->find(key);
        if (it == m_pMap->end())
            return FALSE;
        value = it->second;
        return TRUE;
    }
    BOOL RemoveKey(const K& key) { return m_pMap->erase(key) ? TRUE : FALSE; }
    void RemoveAll() { m_pMap->clear(); }
    int GetCount() const { return (int)m_pMap->size(); }

protected:
    std::map<K, V>* m_pMap;
};

class BBATR_CCnvBase {
public:
    BBATR_CCnvBase() {}
    BBATR_CCnvBase(const BBATR_CCnvBase&) = default;
    BBATR_CCnvBase& operator=(const BBATR_CCnvBase&) = default;
    virtual ~BBATR_CCnvBase() {}
};
