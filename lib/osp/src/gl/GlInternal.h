// Shared inside the GL part of the platform layer.
#pragma once

#include "osp/GlDispatch.h"
#include "osp/GlSupport.h"
#include "osp/sgl.h"

namespace osp::gl::detail {

// The layer's own GL error (from a conversion it refused), answered by glGetError before Mesa's.
void setLayerError(GLenum error);
GLenum takeLayerError();

// Mesa entry points with the layer's texture conversions.
void texImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels);
void texSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                   GLenum format, GLenum type, const void* pixels);
void compressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                          GLint border, GLsizei imageSize, const void* data);
void copyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height,
                    GLint border);
GLenum getError();

}  // namespace osp::gl::detail
