// UI graphics whose texture holds colours premultiplied by their alpha (layers drawn into a texture of their own): the
// texture tinted by the vertex colour, laid over what is under it.
#pragma blend premultiplied

#pragma include "Include/UIVertex"
#pragma include "Include/TintedTexture"
