#pragma once
// The OpenGL the renderer draws with: 3.3 core through epoxy on the desktop, OpenGL ES 3.0 (the
// browser's WebGL 2) on the web. The shaders are written once, for 3.3; the ES build gives them
// its own first lines.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// After the core header, whose types it uses.
#include <GLES2/gl2ext.h> // GL_TEXTURE_MAX_ANISOTROPY_EXT

#include <cstring>
#else
#include <epoxy/gl.h>
#endif

#include <string>
#include <string_view>

namespace engine::gl {

#ifdef __EMSCRIPTEN__
inline constexpr bool kEmbedded = true;
// WebGL 2 is OpenGL ES 3.0, which has the features the renderer asks of 3.3.
inline int ContextVersion() { return 33; }
inline bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i)
    if (const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        e && std::strcmp(e, name) == 0)
      return true;
  return false;
}
// A depth-only framebuffer: ES names its draw buffers as a list.
inline void DrawNoColour() {
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
}
#else
inline constexpr bool kEmbedded = false;
inline int ContextVersion() { return epoxy_gl_version(); }
inline bool HasExtension(const char* name) { return epoxy_has_gl_extension(name); }
inline void DrawNoColour() { glDrawBuffer(GL_NONE); }
#endif

// A shader written for GLSL 3.30 core, as the context takes it: unchanged on the desktop; on ES
// with "300 es" and the precisions ES asks a fragment shader to state.
inline std::string ShaderSource(const char* source) {
  constexpr std::string_view kDesktop = "#version 330 core\n";
  std::string text(source);
  if (kEmbedded && text.starts_with(kDesktop))
    text.replace(0, kDesktop.size(),
                 "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                 "precision highp sampler2DShadow;\n");
  return text;
}

} // namespace engine::gl
