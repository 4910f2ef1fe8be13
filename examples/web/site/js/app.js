document.querySelector("h1").textContent += " (and its script too)";
