// A picture of an animated scene: its image tinted by the vertex colour, drawn like any sprite.
#pragma blend alpha

#pragma include "Include/UIVertex"
#pragma include "Include/TintedTexture"
