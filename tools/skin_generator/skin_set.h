#pragma once

#include <QImage>

#include <map>

// The drawn skin images by id. Each window's images come from one scene of
// that window, so that a face cut or copied from it sits seamlessly where
// the window draws it.
using SkinSet = std::map<int, QImage>;

void AddPlayerSkins(SkinSet& set);
void AddListSkins(SkinSet& set);
void AddVideoSkins(SkinSet& set);
void AddSplashSkins(SkinSet& set);
void AddSingerIcons(SkinSet& set);

// Every image of the catalog, drawn.
SkinSet DrawAllSkins();
