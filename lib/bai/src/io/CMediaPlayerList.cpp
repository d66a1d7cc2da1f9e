/*
 * Fills the song list from its store on construction and writes it back on destruction.
 */
#include "io/CMediaPlayerList.h"

#include "io/CStorageItemVector.h"

CMediaPlayerList::CMediaPlayerList() { Load(); }

CMediaPlayerList::~CMediaPlayerList() { Save(); }

void CMediaPlayerList::InitializeStoreable() { AddStorageItem(new CStorageItemVector<CSong>(&m_songs)); }
