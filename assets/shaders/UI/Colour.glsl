// UI/Default for draws whose texture is white: the vertex colour alone, the texture never sampled.
#pragma blend alpha

#pragma include "Include/UIVertex"
#pragma include "Include/VertexColour"
