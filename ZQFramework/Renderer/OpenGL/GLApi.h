// ZQ::GLApi: every GL and GLU entry point the OpenGL path calls, as one replaceable table.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

namespace ZQ {

// The drawing code calls GL only through GLApi::Get(), so a test can put a counting function in a
// slot and see what was issued. GL 1.1 and GLU are linked directly; the framebuffer-object entry
// points come from the context (LoadFramebufferFunctions) and stay null until then. UI thread only.
struct GLApi {
    // The process-wide table.
    static GLApi& Get();
    // Fills the framebuffer slots through the resolver; false when any is missing (the slots are
    // then all null).
    bool LoadFramebufferFunctions(void* (*resolve)(const char* name));
    bool HasFramebufferFunctions() const { return GenFramebuffers != nullptr; }
    // Reads GL errors until none is left; they are dropped, as every caller does.
    void DrainErrors() const;

    decltype(&::glBegin) Begin = &::glBegin;
    decltype(&::glEnd) End = &::glEnd;
    decltype(&::glVertex2f) Vertex2f = &::glVertex2f;
    decltype(&::glVertex3dv) Vertex3dv = &::glVertex3dv;
    decltype(&::glTexCoord2f) TexCoord2f = &::glTexCoord2f;
    decltype(&::glColor4f) Color4f = &::glColor4f;
    decltype(&::glLineWidth) LineWidth = &::glLineWidth;
    decltype(&::glEnable) Enable = &::glEnable;
    decltype(&::glDisable) Disable = &::glDisable;
    decltype(&::glBlendFunc) BlendFunc = &::glBlendFunc;
    decltype(&::glClearColor) ClearColor = &::glClearColor;
    decltype(&::glClear) Clear = &::glClear;
    decltype(&::glScissor) Scissor = &::glScissor;
    decltype(&::glViewport) Viewport = &::glViewport;
    decltype(&::glGetIntegerv) GetIntegerv = &::glGetIntegerv;
    decltype(&::glGetError) GetError = &::glGetError;
    decltype(&::glMatrixMode) MatrixMode = &::glMatrixMode;
    decltype(&::glLoadIdentity) LoadIdentity = &::glLoadIdentity;
    decltype(&::glOrtho) Ortho = &::glOrtho;
    decltype(&::glPushMatrix) PushMatrix = &::glPushMatrix;
    decltype(&::glPopMatrix) PopMatrix = &::glPopMatrix;
    decltype(&::glTranslatef) Translatef = &::glTranslatef;
    decltype(&::glScalef) Scalef = &::glScalef;
    decltype(&::glHint) Hint = &::glHint;
    decltype(&::glPixelStorei) PixelStorei = &::glPixelStorei;
    decltype(&::glAlphaFunc) AlphaFunc = &::glAlphaFunc;
    decltype(&::glTexEnvi) TexEnvi = &::glTexEnvi;
    decltype(&::glShadeModel) ShadeModel = &::glShadeModel;
    decltype(&::glFlush) Flush = &::glFlush;
    decltype(&::glGenTextures) GenTextures = &::glGenTextures;
    decltype(&::glDeleteTextures) DeleteTextures = &::glDeleteTextures;
    decltype(&::glIsTexture) IsTexture = &::glIsTexture;
    decltype(&::glBindTexture) BindTexture = &::glBindTexture;
    decltype(&::glTexParameteri) TexParameteri = &::glTexParameteri;
    decltype(&::glTexImage2D) TexImage2D = &::glTexImage2D;
    decltype(&::glTexSubImage2D) TexSubImage2D = &::glTexSubImage2D;
    decltype(&::glCopyTexSubImage2D) CopyTexSubImage2D = &::glCopyTexSubImage2D;
    decltype(&::glGetTexLevelParameteriv) GetTexLevelParameteriv = &::glGetTexLevelParameteriv;
    decltype(&::glGenLists) GenLists = &::glGenLists;
    decltype(&::glDeleteLists) DeleteLists = &::glDeleteLists;
    decltype(&::glIsList) IsList = &::glIsList;
    decltype(&::glNewList) NewList = &::glNewList;
    decltype(&::glEndList) EndList = &::glEndList;
    decltype(&::glCallList) CallList = &::glCallList;
    decltype(&::glEnableClientState) EnableClientState = &::glEnableClientState;
    decltype(&::glDisableClientState) DisableClientState = &::glDisableClientState;
    decltype(&::glVertexPointer) VertexPointer = &::glVertexPointer;
    decltype(&::glDrawArrays) DrawArrays = &::glDrawArrays;
    decltype(&::glReadPixels) ReadPixels = &::glReadPixels;

    decltype(&::gluNewTess) NewTess = &::gluNewTess;
    decltype(&::gluTessNormal) TessNormal = &::gluTessNormal;
    decltype(&::gluTessProperty) TessProperty = &::gluTessProperty;
    decltype(&::gluTessCallback) TessCallback = &::gluTessCallback;
    decltype(&::gluTessBeginPolygon) TessBeginPolygon = &::gluTessBeginPolygon;
    decltype(&::gluTessBeginContour) TessBeginContour = &::gluTessBeginContour;
    decltype(&::gluTessVertex) TessVertex = &::gluTessVertex;
    decltype(&::gluTessEndContour) TessEndContour = &::gluTessEndContour;
    decltype(&::gluTessEndPolygon) TessEndPolygon = &::gluTessEndPolygon;
    decltype(&::gluScaleImage) ScaleImage = &::gluScaleImage;
    decltype(&::gluBuild2DMipmaps) Build2DMipmaps = &::gluBuild2DMipmaps;

    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
};

}  // namespace ZQ
