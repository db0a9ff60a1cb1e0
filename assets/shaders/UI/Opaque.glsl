// Opaque UI graphics: the texture tinted by the vertex colour, written without blending. Only for draws whose every
// pixel comes out with alpha 1, where blending would give the same pixels.
#pragma blend opaque

#pragma include "Include/UIVertex"
#pragma include "Include/TintedTexture"
