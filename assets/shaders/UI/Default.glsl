// Sprites, UI graphics and meshes: the texture tinted by the vertex colour.
#pragma blend alpha

#pragma include "Include/UIVertex"
#pragma include "Include/TintedTexture"
