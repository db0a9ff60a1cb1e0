// UI/Opaque for draws whose texture is white: the vertex colour alone, the texture never sampled.
#pragma blend opaque

#pragma include "Include/UIVertex"
#pragma include "Include/VertexColour"
